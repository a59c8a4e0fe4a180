/*
 * Checks the dialog helpers and the single window holder without a user. The dialog tests start
 * the script, queue answers, names or actions, and then call the helpers, which take their replies
 * from those queues instead of waiting. A queued entry serves one call, and a call that finds
 * nothing queued ends as a cancel.
 */
#include "platform/ui/dialogs.h"
#include "platform/ui/single_window.h"

#include <QDialog>
#include <QtTest>

namespace {

// A window whose created handler counts its runs.
class CountingWindow : public QWidget {
public:
    static inline int created = 0;
    CountingWindow() { ++created; }
};

} // namespace

class UiTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function, a failed one too, so scripting does not stay on
    // for the next test.
    void cleanup() { ui::Script::Stop(); }

    void aWindowIsLoadedAtMostOnce() {
        CountingWindow::created = 0;
        CountingWindow* first = ui::SingleWindow<CountingWindow>::Load();
        QVERIFY(!first->isVisible());
        QCOMPARE(ui::SingleWindow<CountingWindow>::Load(), first);
        QCOMPARE(CountingWindow::created, 1);
        // After Close nothing may be found, and the next Load has to build a second window, which
        // takes the count to 2.
        ui::SingleWindow<CountingWindow>::Close();
        QVERIFY(!ui::SingleWindow<CountingWindow>::Find());
        QVERIFY(ui::SingleWindow<CountingWindow>::Load() != nullptr);
        QCOMPARE(CountingWindow::created, 2);
        ui::SingleWindow<CountingWindow>::Close();
    }

    void scriptedAnswersAreTakenInOrderAndMissingOnesCancel() {
        ui::Script::Start();
        ui::Script::QueueAnswer(ui::Answer::Yes);
        ui::Script::QueueInput(QStringLiteral("secret"));
        QCOMPARE(ui::AskMessage(nullptr, QStringLiteral("是否保存！"), ui::Buttons::YesNo), ui::Answer::Yes);
        // With no answer left, the reply is the button that declines: No where Cancel is not
        // offered, otherwise Cancel.
        QCOMPARE(ui::AskMessage(nullptr, QStringLiteral("是否保存！"), ui::Buttons::YesNo), ui::Answer::No);
        QCOMPARE(ui::AskMessage(nullptr, QStringLiteral("是否保存原来的数据！！"), ui::Buttons::YesNoCancel),
                 ui::Answer::Cancel);
        // Inputs wait apart from answers, so the two unanswered questions above have not used this
        // one up.
        QCOMPARE(ui::AskMaskedInput(nullptr, QStringLiteral("请输入密码")), QStringLiteral("secret"));
        QCOMPARE(ui::AskMaskedInput(nullptr, QStringLiteral("请输入密码")), QString());
        QCOMPARE(ui::Script::Asked().size(), 5);
        QCOMPARE(ui::Script::PendingCount(), 0);
    }

    void saveNamesGetTheBackupExtension() {
        ui::Script::Start();
        ui::Script::QueueFileName(QStringLiteral("/tmp/备份"));
        ui::Script::QueueFileName(QStringLiteral("/tmp/备份.bak"));
        ui::Script::QueueFileName(QString());
        ui::Script::QueueFileName(QStringLiteral("/tmp/chosen"));
        // A name without an extension gets .dq, one that has an extension keeps it, and a
        // cancelled choice stays empty.
        QCOMPARE(ui::AskSaveFileName(nullptr), QStringLiteral("/tmp/备份.dq"));
        QCOMPARE(ui::AskSaveFileName(nullptr), QStringLiteral("/tmp/备份.bak"));
        QCOMPARE(ui::AskSaveFileName(nullptr), QString());
        QCOMPARE(ui::AskOpenFileName(nullptr), QStringLiteral("/tmp/chosen"));
    }

    void modalWindowsRunTheirScriptAndReturnWhenClosed() {
        ui::Script::Start();
        bool ran = false;
        // The action runs inside ExecModal while the dialog is shown; accept() closes the dialog
        // so that ExecModal returns.
        ui::Script::QueueModalAction([&](QDialog* dialog) {
            ran = dialog->isVisible();
            dialog->accept();
        });
        QDialog first;
        ui::ExecModal(&first);
        QVERIFY(ran);
        QDialog unscripted; // closed at once rather than waiting for a user who is not there
        ui::ExecModal(&unscripted);
        QVERIFY(!unscripted.isVisible());
    }
};

QTEST_MAIN(UiTest)
#include "ui_guitest.moc"
