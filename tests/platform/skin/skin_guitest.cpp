/*
 * Checks the built-in skins, numbered from 1 to skin::SkinCount, on their way from resource bytes
 * through skin::ParseSkin to the palette and style sheet of the QApplication. Both of these belong
 * to the whole process and stay in place from one test to the next, so the tests for "nothing
 * changes" first apply a known skin and compare against what it left. Damaged input is made from a
 * valid skin and handed straight to skin::AttachSkinResource, past the number check. The last test
 * shows a real window and compares its pixels under each skin.
 */
#include "platform/skin/skin.h"
#include "platform/skin/skin_format.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <climits>
#include <cmath>
#include <memory>

namespace {

// Turns each sRGB channel into linear light before weighting it. The weights add up to 1, so black
// gives 0 and white gives 1.
double Luminance(const QColor& colour) {
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The order of the arguments does not matter, as the lighter colour is always on top. Equal
// colours give 1, and white with black gives 1.05 / 0.05 = 21. The added 0.05 also keeps the
// divisor above zero for black.
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A window with the kinds of controls the program's windows use.
std::unique_ptr<QWidget> SampleWindow() {
    // Only the window is held by the unique_ptr. The widgets made with plain new become its
    // children through the layouts and are deleted with it.
    auto window = std::make_unique<QWidget>();
    window->resize(440, 330);
    auto* layout = new QVBoxLayout(window.get());

    auto* heading = new QLabel(QStringLiteral("卫生检查评比  2017年9月4日"));
    layout->addWidget(heading);

    auto* group = new QGroupBox(QStringLiteral("学期设置"));
    auto* groupLayout = new QGridLayout(group);
    groupLayout->addWidget(new QPushButton(QStringLiteral("第一周")), 0, 0);
    // A disabled button brings the palette's Disabled group into the render.
    auto* disabledButton = new QPushButton(QStringLiteral("第二周"));
    disabledButton->setEnabled(false);
    groupLayout->addWidget(disabledButton, 0, 1);
    auto* check = new QCheckBox(QStringLiteral("全选"));
    check->setChecked(true);
    groupLayout->addWidget(check, 0, 2);
    groupLayout->addWidget(new QLineEdit(QStringLiteral("实验中学卫生检查")), 1, 0, 1, 2);
    auto* skinBox = new QSpinBox;
    skinBox->setRange(1, 33);
    skinBox->setValue(5);
    groupLayout->addWidget(skinBox, 1, 2);
    layout->addWidget(group);

    auto* table = new QTableWidget(3, 3);
    table->setHorizontalHeaderLabels({QStringLiteral("班级"), QStringLiteral("日期"), QStringLiteral("得分")});
    const char* cells[3][3] = {
        {"初一(1)班", "9月4日", "98.5"}, {"初一(2)班", "9月5日", "96"}, {"初二(1)班", "9月6日", "99"}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            table->setItem(row, column, new QTableWidgetItem(QString::fromUtf8(cells[row][column])));
    }
    // Gives the table a current cell, so the highlight colours can show in the render too.
    table->setCurrentCell(1, 1);
    layout->addWidget(table);
    return window;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a slot from the function
// of the same name ending in _data.
class SkinTest : public QObject {
    Q_OBJECT

private slots:
    void everySkinIsADistinctCompleteResource() {
        // Sets drop duplicates, so two skins with equal bytes or equal names leave a set short of
        // SkinCount. The names are checked apart because different bytes could still carry the
        // same name.
        QSet<QByteArray> seen;
        QSet<QString> names;
        for (int n = 1; n <= skin::SkinCount; ++n) {
            const QByteArray bytes = skin::SkinResource(n);
            QVERIFY2(bytes.startsWith(".SHE"), qPrintable(QString::number(n)));
            const std::optional<skin::SkinLook> look = skin::ParseSkin(bytes);
            // QVERIFY2 returns from the test on failure, so look is known to hold a value below.
            QVERIFY2(look.has_value(), qPrintable(QString::number(n)));
            QVERIFY(!look->styleSheet.isEmpty());
            seen.insert(bytes);
            names.insert(look->name);
        }
        QCOMPARE(seen.size(), skin::SkinCount);
        QCOMPARE(names.size(), skin::SkinCount);
        // Just outside both ends of the range, and the extremes of int: the result must be empty,
        // not the nearest skin.
        for (const int n : {0, -1, 34, INT_MIN, INT_MAX})
            QVERIFY(skin::SkinResource(n).isEmpty());
    }

    void everySkinKeepsTextReadable() {
        const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
            {QPalette::WindowText, QPalette::Window},         {QPalette::Text, QPalette::Base},
            {QPalette::Text, QPalette::AlternateBase},        {QPalette::ButtonText, QPalette::Button},
            {QPalette::ButtonText, QPalette::Light},          {QPalette::ButtonText, QPalette::Midlight},
            {QPalette::HighlightedText, QPalette::Highlight}, {QPalette::ToolTipText, QPalette::ToolTipBase},
        };
        const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
        for (int n = 1; n <= skin::SkinCount; ++n) {
            const QPalette palette = skin::ParseSkin(skin::SkinResource(n))->palette;
            for (const auto& [text, background] : pairs) {
                // Only the Active group is held to the limit; disabled text is not measured here.
                const double ratio =
                    Contrast(palette.color(QPalette::Active, text), palette.color(QPalette::Active, background));
                // Text of luminance 0.2 on white gives 1.05 / 0.25 = 4.2 and fails, while 0.18
                // gives 1.05 / 0.23, about 4.57, and passes.
                QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("skin %1: %2 on %3 is %4")
                                                      .arg(n)
                                                      .arg(roles.valueToKey(text), roles.valueToKey(background))
                                                      .arg(ratio, 0, 'f', 2)));
            }
        }
    }

    void applySkinSetsPaletteAndStyleSheet() {
        // Starts without a style sheet, so the one found below can only come from ApplySkin.
        qApp->setStyleSheet(QString());
        const QPalette before = qApp->palette();
        skin::ApplySkin(5);
        const skin::SkinLook look = *skin::ParseSkin(skin::SkinResource(5));
        QVERIFY(qApp->palette() != before);
        QCOMPARE(qApp->palette().color(QPalette::Window), look.palette.color(QPalette::Window));
        // Disabled colours are a separate palette group, which a palette filled only for the
        // active state would miss.
        QCOMPARE(qApp->palette().color(QPalette::Disabled, QPalette::ButtonText),
                 look.palette.color(QPalette::Disabled, QPalette::ButtonText));
        QCOMPARE(qApp->styleSheet(), look.styleSheet);

        // The last call wins, and the base style stays Fusion under the style sheet.
        skin::ApplySkin(33);
        QCOMPARE(qApp->styleSheet(), skin::ParseSkin(skin::SkinResource(33))->styleSheet);
        QCOMPARE(qApp->palette().color(QPalette::Base),
                 skin::ParseSkin(skin::SkinResource(33))->palette.color(QPalette::Base));
    }

    void numbersOutsideTheRangeChangeNothing() {
        // Skin 7 is the baseline that must still be in place after each call.
        skin::ApplySkin(7);
        const QPalette palette = qApp->palette();
        const QString sheet = qApp->styleSheet();
        for (const int n : {0, -1, 34, INT_MIN, INT_MAX}) {
            skin::ApplySkin(n);
            QCOMPARE(qApp->palette(), palette);
            QCOMPARE(qApp->styleSheet(), sheet);
        }
    }

    void unreadableBytesChangeNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = skin::SkinResource(3);
        QByteArray badColour = good;
        badColour.replace("Window=#", "Window=#zz");
        QByteArray unknownRole = good;
        // The leading line break ties the match to the start of a line, so a longer name with the
        // same ending, such as AlternateBase, is left alone. The Text entry below relies on this
        // too, to spare Disabled.Text.
        unknownRole.replace("\nBase=", "\nBasis=");
        QByteArray missingRole = good;
        missingRole.replace("\nText=", "\n#Text=");
        QByteArray unknownGroup = good;
        unknownGroup.replace("Disabled.Text=", "Hidden.Text=");
        QByteArray invalidUtf8 = good;
        // The bytes 0xff and 0xfe cannot occur in UTF-8.
        invalidUtf8.replace("name=", "name=\xff\xfe");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the data begins with a zero byte, which would otherwise end
        // the string at once.
        QTest::newRow("garbage") << QByteArray("\x00\x01garbage\xff", 11);
        QTest::newRow("magic only") << QByteArray(".SHE");
        QTest::newRow("wrong magic") << QByteArray(good).replace(0, 4, "MZ\x90\x00");
        // Replaces five bytes, so the magic stays intact and only the byte after it differs.
        QTest::newRow("other version") << QByteArray(good).replace(0, 5, ".SHE9");
        QTest::newRow("truncated") << good.left(good.size() / 3);
        QTest::newRow("bad colour") << badColour;
        QTest::newRow("unknown role") << unknownRole;
        QTest::newRow("missing role") << missingRole;
        QTest::newRow("unknown group") << unknownGroup;
        QTest::newRow("invalid utf-8") << invalidUtf8;
    }

    void unreadableBytesChangeNothing() {
        QFETCH(QByteArray, bytes);
        // The baseline is skin 9 while the damaged copies come from skin 3. If the bytes were
        // accepted, or a replacement above found nothing to change, skin 3 would take over and the
        // comparison would fail.
        skin::ApplySkin(9);
        const QPalette palette = qApp->palette();
        const QString sheet = qApp->styleSheet();
        skin::AttachSkinResource(bytes);
        QCOMPARE(qApp->palette(), palette);
        QCOMPARE(qApp->styleSheet(), sheet);
    }

    void skinNumberFromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("plain") << "5" << 5;
        QTest::newRow("two digits") << "33" << 33;
        // Text without a number at its start gives 0, which is outside the skin range, so
        // ApplySkin would change nothing.
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("letters") << "abc" << 0;
        // Reading stops at the first character that is no digit, so a tail is ignored; 12.9 gives
        // 12 the same way.
        QTest::newRow("number then letters") << "5abc" << 5;
        QTest::newRow("blanks around") << " 7 " << 7;
        QTest::newRow("negative") << "-3" << -3;
        QTest::newRow("plus sign") << "+4" << 4;
        QTest::newRow("sign only") << "-" << 0;
        QTest::newRow("decimal") << "12.9" << 12;
        // Values beyond int stop at its limits instead of wrapping round, so a huge number cannot
        // turn into a valid skin.
        QTest::newRow("too large") << "99999999999" << INT_MAX;
        QTest::newRow("too small") << "-99999999999" << INT_MIN;
    }

    void skinNumberFromText() {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(skin::SkinNumberFromText(text), number);
    }

    // Every skin gives a window a look of its own. With SKIN_PREVIEW_DIR set, the renders are kept
    // there as PNG files for a look by eye.
    void everySkinRendersDifferently() {
        const std::unique_ptr<QWidget> window = SampleWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QString previewDir = qEnvironmentVariable("SKIN_PREVIEW_DIR");
        if (!previewDir.isEmpty())
            QDir().mkpath(previewDir);

        QSet<QByteArray> renders;
        for (int n = 1; n <= skin::SkinCount; ++n) {
            skin::ApplySkin(n);
            // Lets the widgets handle the palette and style changes before they are grabbed.
            QApplication::processEvents();
            const QImage image = window->grab().toImage();
            // Copies the pixels, since the image is gone at the end of each round.
            renders.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
            if (!previewDir.isEmpty())
                image.save(QStringLiteral("%1/skin%2.png").arg(previewDir).arg(n, 2, 10, QLatin1Char('0')));
        }
        // Two skins that draw the same pixels would leave the set short.
        QCOMPARE(renders.size(), skin::SkinCount);
        // Without the style sheet the base style shows: the skins draw on Fusion.
        qApp->setStyleSheet(QString());
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    }
};

// Creates the QApplication that qApp refers to, then runs the slots. The .moc include is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SkinTest)
#include "skin_guitest.moc"
