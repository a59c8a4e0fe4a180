/*
 * Replaces the application's style and font; the default family, read beforehand, stays last in
 * the list as a fallback.
 */
#include "app/app_look.h"

#include <QApplication>
#include <QFont>
#include <QStyle>

void ApplyApplicationLook() {
    QApplication::setStyle(QStringLiteral("Fusion"));
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Microsoft YaHei"), font.family()});
    font.setPixelSize(12);
    QApplication::setFont(font);
}
