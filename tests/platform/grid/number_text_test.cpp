/*
 * Runs a table of typed texts through grid::ReadNumberEntry and checks whether each is taken, the
 * text kept from it and, where it is refused, the reason.
 */
#include "platform/grid/number_text.h"

#include <gtest/gtest.h>

namespace {

struct BlankCase {
    const char16_t* typed;
    bool taken;
    // The normalized number, not the typed text: full-width ９．５ gives 9.5, -.5 gains its zero as
    // -0.5 and +3 loses its sign. A refused entry keeps an empty text.
    const char* kept;
};

// Blanks around a number are not part of it; blanks inside it, or nothing but blanks, are still no number.
TEST(NumberEntry, BlanksAroundANumberAreIgnored) {
    const BlankCase cases[] = {
        {u" 8 ", true, "8"},
        {u"8 ", true, "8"},
        {u"   8", true, "8"},
        {u"\u30008\u3000", true, "8"},
        {u"\u3000\u3000９．５", true, "9.5"},
        {u"\t-.5\t", true, "-0.5"},
        {u" \u3000+3\u3000 ", true, "3"},
        {u"9.5\r\n", true, "9.5"},
        {u"\u00a07\u00a0", true, "7"},
        {u"9 5", false, ""},
        {u"9\u30005", false, ""},
        {u"- 5", false, ""},
        {u" ", false, ""},
        {u"\u3000", false, ""},
        {u" . ", false, ""},
        {u" 1,5 ", false, ""},
    };
    for (const BlankCase& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        const grid::NumberEntry entry = grid::ReadNumberEntry(typed);
        EXPECT_EQ(entry.Accepted(), c.taken) << typed.toStdString();
        EXPECT_EQ(entry.text, QString::fromLatin1(c.kept)) << typed.toStdString();
        // The reason is compared for refused rows only.
        if (!c.taken)
            EXPECT_EQ(entry.refusal, grid::NumberRefusal::NotANumber) << typed.toStdString();
    }
}

} // namespace
