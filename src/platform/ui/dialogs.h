#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

// Message boxes, the masked input box, the file dialog and modal loading, behind calls that tests
// can answer in advance (see ui::Script). No box has a title.
namespace ui {

enum class Answer { Ok, Yes, No, Cancel };
enum class Buttons { Ok, YesNo, YesNoCancel };

// Shows text with the given buttons; closing the box counts as its last button (Cancel or No).
// Lines of the system's own words (text::SystemWordsLine) go into the box's details, not its body.
Answer AskMessage(QWidget* parent, const QString& text, Buttons buttons);
// A message with an OK button only.
void ShowMessage(QWidget* parent, const QString& text);
// Masked entry; Cancel gives the empty text.
QString AskMaskedInput(QWidget* parent, const QString& prompt);
// Filter "数据文件 (*.dq)"; a name without an extension gets ".dq". Empty after a cancel.
QString AskSaveFileName(QWidget* parent);
QString AskOpenFileName(QWidget* parent);

// Shows the dialog modally and returns when the user has closed it.
void ExecModal(QDialog* dialog);

// Answers given in advance by tests. While scripting is on, no real box is shown: each call takes
// the next queued answer of its kind (a missing one counts as a cancel) and is recorded.
class Script {
public:
    static void Start();
    static void Stop();
    static bool IsOn();

    static void QueueAnswer(Answer answer);
    static void QueueInput(const QString& text);
    // An empty name stands for a cancelled dialog.
    static void QueueFileName(const QString& path);
    // Runs against the next modal dialog once it is showing; the action usually ends by closing it.
    static void QueueModalAction(std::function<void(QDialog*)> action);

    // The texts of the message boxes and input prompts shown so far, in order (a box's body only).
    static QStringList Asked();
    // The details of the message boxes shown so far, in order (empty for a box without them).
    static QStringList AskedDetails();
    static int PendingCount();
};

} // namespace ui
