/*
 * Turns the bytes of a skin into a SkinLook, or into nothing as soon as something does not fit.
 * ParseSkin cuts the text at the style marker: the header before it is read line by line,
 * ParseColourLine turning palette lines into ColourLine entries, while the style sheet after it is
 * taken over unread. The palette is built last, once FindRole has found the required roles among
 * the collected entries. No state is kept between calls.
 */
#include "platform/skin/skin_format.h"

#include <QColor>
#include <QMetaEnum>
#include <QStringDecoder>
#include <QStringList>

#include <vector>

namespace skin {

namespace {

struct ColourLine {
    std::optional<QPalette::ColorGroup> group; // empty: every group
    QPalette::ColorRole role;
    QColor colour;
};

// Keys match by exact spelling and case, so "window" is not found where "Window" is.
template <typename Enum> std::optional<Enum> EnumFromName(const QString& name) {
    bool ok = false;
    const int value = QMetaEnum::fromType<Enum>().keyToValue(name.toLatin1().constData(), &ok);
    if (!ok)
        return std::nullopt;
    return static_cast<Enum>(value);
}

std::optional<ColourLine> ParseColourLine(const QString& line) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    const QString name = line.left(equals).trimmed();
    const QColor colour = QColor::fromString(line.mid(equals + 1).trimmed());
    if (!colour.isValid())
        return std::nullopt;

    // NoRole only fills the place until the role name has been read; no result leaves the function
    // with it.
    ColourLine result{std::nullopt, QPalette::NoRole, colour};
    QString roleName = name;
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) {
        result.group = EnumFromName<QPalette::ColorGroup>(name.left(dot));
        // The enum also has the keys All, Current and NColorGroups, which do not name one fixed
        // group, so being a known key is not enough.
        const bool realGroup =
            result.group && (*result.group == QPalette::Active || *result.group == QPalette::Inactive ||
                             *result.group == QPalette::Disabled);
        if (!realGroup)
            return std::nullopt;
        // For "Disabled.WindowText" the dot is at 8: the first 8 characters name the group, those
        // from 9 on the role.
        roleName = name.mid(dot + 1);
    }
    const std::optional<QPalette::ColorRole> role = EnumFromName<QPalette::ColorRole>(roleName);
    if (!role || *role == QPalette::NoRole || *role == QPalette::NColorRoles)
        return std::nullopt;
    result.role = *role;
    return result;
}

// Lines for a single group are passed over, so "Disabled.Window" alone does not supply Window. The
// pointer goes into the vector and holds only while that is not changed.
const ColourLine* FindRole(const std::vector<ColourLine>& lines, QPalette::ColorRole role) {
    for (const ColourLine& line : lines) {
        if (!line.group && line.role == role)
            return &line;
    }
    return nullptr;
}

} // namespace

std::optional<SkinLook> ParseSkin(const QByteArray& bytes) {
    if (!bytes.startsWith(".SHE"))
        return std::nullopt;
    // Stateless makes a character cut off at the end of the bytes an error instead of the start of
    // a next piece. The decoding runs on conversion to QString, so hasError() must be asked after
    // it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;

    // The line feeds on both sides make a marker match a whole line only.
    const QString styleMarker = QStringLiteral("\n[style]\n");
    const QString endMarker = QStringLiteral("\n[end]\n");
    const qsizetype styleStart = text.indexOf(styleMarker);
    if (styleStart < 0 || !text.endsWith(endMarker))
        return std::nullopt;
    QStringList header = text.left(styleStart).split(u'\n');
    if (header.takeFirst().trimmed() != QStringLiteral(".SHE1"))
        return std::nullopt;

    SkinLook look;
    const qsizetype sheetStart = styleStart + styleMarker.size();
    // The + 1 keeps the line feed that ends the sheet and also begins the 7-character end marker.
    // With 50 characters and a sheet from 30, the length is 50 - 7 + 1 - 30 = 14. When "[end]"
    // directly follows "[style]", the markers share that line feed and the length is 0.
    look.styleSheet = text.mid(sheetStart, text.size() - endMarker.size() + 1 - sheetStart);
    std::vector<ColourLine> colours;
    bool inPalette = false;
    for (const QString& rawLine : header) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line == QStringLiteral("[palette]")) {
            inPalette = true;
        } else if (!inPalette && line.startsWith(QStringLiteral("name="))) {
            look.name = line.mid(5);
        } else if (inPalette) {
            const std::optional<ColourLine> colour = ParseColourLine(line);
            if (!colour)
                return std::nullopt;
            colours.push_back(*colour);
        } else {
            // Before "[palette]" only a name line is known; anything else rejects the whole skin.
            return std::nullopt;
        }
    }

    const QPalette::ColorRole required[] = {QPalette::Window,    QPalette::WindowText,     QPalette::Base,
                                            QPalette::Text,      QPalette::Button,         QPalette::ButtonText,
                                            QPalette::Highlight, QPalette::HighlightedText};
    for (const QPalette::ColorRole role : required) {
        if (!FindRole(colours, role))
            return std::nullopt;
    }

    // This constructor derives the remaining roles from the two colours. The pointers cannot be
    // null here, as the loop above has found both roles.
    look.palette = QPalette(FindRole(colours, QPalette::Button)->colour, FindRole(colours, QPalette::Window)->colour);
    // Roles for every group first, so that a group's own colour wins whatever the line order.
    for (const ColourLine& line : colours) {
        if (!line.group)
            look.palette.setColor(line.role, line.colour);
    }
    for (const ColourLine& line : colours) {
        if (line.group)
            look.palette.setColor(*line.group, line.role, line.colour);
    }
    return look;
}

} // namespace skin
