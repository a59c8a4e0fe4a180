/*
 * Puts up the modal boxes and file dialogs, or answers them from queues while scripting is on.
 * Both ways share one process-wide state: a call looks at its switch first and, when it is on,
 * takes the front entry of the queue for its kind, falling back to the box's last button or an
 * empty text when that queue has run out. Otherwise the call builds a Qt dialog on the stack,
 * blocks in its event loop and turns the result into a plain value. Modal windows handed in by a
 * caller differ: they run in both cases, and scripting only supplies the action that works on
 * them.
 */
#include "platform/ui/dialogs.h"

#include "platform/text/system_words.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <deque>

namespace ui {
namespace {

// Each kind has its own queue, so order counts only within a kind. Input prompts go into asked but
// not into askedDetails, so the two lists share indexes only while no prompt was asked: a prompt
// and then a box put the body at asked[1] and its details at askedDetails[0].
struct ScriptState {
    bool on = false;
    std::deque<Answer> answers;
    std::deque<QString> inputs;
    std::deque<QString> fileNames;
    std::deque<std::function<void(QDialog*)>> modalActions;
    QStringList asked;
    QStringList askedDetails;
};

ScriptState& State() {
    static ScriptState state;
    return state;
}

// Leaves *value untouched when the queue is empty, so a caller's fresh QString stays empty and
// reads as a cancel.
template <class T> bool TakeNext(std::deque<T>& queue, T* value) {
    if (queue.empty())
        return false;
    *value = std::move(queue.front());
    queue.pop_front();
    return true;
}

// Stands in both for a scripted answer that is missing and for a real box that ends without one of
// its buttons.
Answer LastButton(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::YesNoCancel:
        return Answer::Cancel;
    }
    return Answer::Cancel;
}

const QString kFilter = QStringLiteral("数据文件 (*.dq)");

// A window that tells a failure while it is being made is not on the screen yet (and may never be), and
// a box centred over it would stand over nothing: the box goes over the window in front instead.
QWidget* ShownParent(QWidget* parent) {
    if (!parent || parent->isVisible())
        return parent;
    return QApplication::activeWindow();
}

QString WithDefaultSuffix(const QString& path) {
    // An empty path is a cancel and must stay empty, not become ".dq". Otherwise "data" becomes
    // "data.dq", while "data.txt" keeps its own extension.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QStringLiteral(".dq");
}

QString AskFileName(QWidget* parent, QFileDialog::AcceptMode mode) {
    if (State().on) {
        QString path;
        TakeNext(State().fileNames, &path);
        return mode == QFileDialog::AcceptSave ? WithDefaultSuffix(path) : path;
    }
    QFileDialog dialog(parent);
    // Qt's own dialog speaks the program's Chinese; a desktop's native one would follow its own language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QString());
    dialog.setNameFilter(kFilter);
    dialog.setDefaultSuffix(QStringLiteral("dq"));
    dialog.setAcceptMode(mode);
    // Saving may name a file that does not exist yet; opening may not.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().first();
    return mode == QFileDialog::AcceptSave ? WithDefaultSuffix(path) : path;
}

} // namespace

Answer AskMessage(QWidget* parent, const QString& text, Buttons buttons) {
    // The body is the Chinese text; the system's own words go behind the box's details button.
    const QString body = text::ChinesePart(text);
    const QString details = text::SystemWordsPart(text);
    // The text is split before this check, so a script records the same body and details that a
    // real box would show.
    if (State().on) {
        State().asked << body;
        State().askedDetails << details;
        Answer answer;
        return TakeNext(State().answers, &answer) ? answer : LastButton(buttons);
    }
    QMessageBox box(QMessageBox::NoIcon, QString(), body, QMessageBox::NoButton, ShownParent(parent));
    if (!details.isEmpty())
        box.setDetailedText(details);
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return LastButton(buttons);
    }
}

// Under scripting this takes a queued answer too, though the result is dropped: with a single Yes
// queued, a message shown before a question uses it up and the question gets its last button.
void ShowMessage(QWidget* parent, const QString& text) { AskMessage(parent, text, Buttons::Ok); }

QString AskMaskedInput(QWidget* parent, const QString& prompt) {
    if (State().on) {
        State().asked << prompt;
        QString text;
        TakeNext(State().inputs, &text);
        return text;
    }
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QString());
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Password);
    // A cancel and an accepted empty entry look the same to the caller.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue();
}

QString AskSaveFileName(QWidget* parent) { return AskFileName(parent, QFileDialog::AcceptSave); }
QString AskOpenFileName(QWidget* parent) { return AskFileName(parent, QFileDialog::AcceptOpen); }

void ExecModal(QDialog* dialog) {
    std::function<void(QDialog*)> action;
    if (State().on) {
        // A test that opens a modal window without saying what to do in it gets it closed at once.
        if (!TakeNext(State().modalActions, &action))
            action = [](QDialog* d) { d->reject(); };
        QPointer<QDialog> guard(dialog);
        // Posted before exec() and run by the event loop that exec() starts, so the action finds
        // the dialog running. The action has already left the queue, so a second dialog opened
        // from within it takes the next one.
        QTimer::singleShot(0, dialog, [guard, action] {
            if (guard)
                action(guard);
        });
    }
    dialog->exec();
}

// Replaces the whole state, so nothing left by an earlier script remains; answers must therefore
// be queued after this call.
void Script::Start() {
    State() = ScriptState{};
    State().on = true;
}
// Clears the records as well as the queues: Asked(), AskedDetails() and PendingCount() have to be
// read before it.
void Script::Stop() { State() = ScriptState{}; }
bool Script::IsOn() { return State().on; }
void Script::QueueAnswer(Answer answer) { State().answers.push_back(answer); }
void Script::QueueInput(const QString& text) { State().inputs.push_back(text); }
void Script::QueueFileName(const QString& path) { State().fileNames.push_back(path); }
void Script::QueueModalAction(std::function<void(QDialog*)> action) {
    State().modalActions.push_back(std::move(action));
}
QStringList Script::Asked() { return State().asked; }
QStringList Script::AskedDetails() { return State().askedDetails; }
// Counts what was queued and not yet taken, over all four queues; 0 means that the script was used
// up.
int Script::PendingCount() {
    const ScriptState& s = State();
    return int(s.answers.size() + s.inputs.size() + s.fileNames.size() + s.modalActions.size());
}

} // namespace ui
