#include "platform/skin/skin.h"

#include "platform/skin/skin_format.h"

#include <QApplication>
#include <QFile>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <mutex>

// The skins are compiled into this static library; its resources must be registered by hand,
// from outside any namespace, before the first lookup.
static void RegisterSkinResources() { Q_INIT_RESOURCE(skins); }

namespace skin {

QByteArray SkinResource(int n) {
    if (n < 1 || n > SkinCount)
        return QByteArray();
    static std::once_flag registered;
    std::call_once(registered, RegisterSkinResources);
    QFile file(QStringLiteral(":/skins/skin%1.she").arg(n, 2, 10, QLatin1Char('0')));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void AttachSkinResource(const QByteArray& bytes) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    const std::optional<SkinLook> look = ParseSkin(bytes);
    if (!look)
        return;
    // The skins are drawn on top of Fusion, the same on every desktop. It is set once: under a style
    // sheet the application's style is a wrapper that no longer tells its base style.
    static bool fusionSet = false;
    if (!fusionSet) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        fusionSet = true;
    }
    QApplication::setPalette(look->palette);
    app->setStyleSheet(look->styleSheet);
}

void ApplySkin(int n) {
    if (n >= 1 && n <= SkinCount)
        AttachSkinResource(SkinResource(n));
}

int SkinNumberFromText(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Saturate: a huge number is just as far outside 1 to 33.
        value = std::min(value * 10 + (text[i].unicode() - u'0'), (long long)INT_MAX + 1);
    }
    if (negative)
        value = -value;
    return int(std::clamp(value, (long long)INT_MIN, (long long)INT_MAX));
}

} // namespace skin
