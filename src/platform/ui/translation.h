#pragma once

// Qt's own Simplified Chinese texts for the standard boxes and dialogs (buttons such as 是, 否,
// 取消, 确定, the file and print dialogs), and the zh_CN locale for the whole application.
namespace ui {

// Call once after the QApplication exists. False when the translation file is not installed: the
// program then runs on with the standard dialogs in English, and nothing is shown.
bool InstallChineseTranslation();

} // namespace ui
