/*
 * Opens the message box, the password box and the save dialog through the ui functions and checks
 * that their captions and texts are Chinese. Those calls return only when the dialog closes, so a
 * test arms WhenModalShows first: its timer fires inside the dialog's event loop, where the action
 * records what is shown and closes the dialog. The findings go into locals of the test captured by
 * reference, and most checks run after the call has returned. The translation is installed once at
 * the start, and without it all tests are skipped.
 */
#include "platform/ui/dialogs.h"
#include "platform/ui/translation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// A button caption without its shortcut: "是(&Y)" reads "是", "&Save" reads "Save".
QString Caption(const QAbstractButton* button) {
    QString text = button->text();
    // The bracketed form has to go first. Removing the ampersand before it would leave "是(Y)",
    // which this pattern no longer matches.
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// Searches nested children as well. The order is that of the child objects, not of the screen, so
// callers sort before they compare whole lists.
QStringList VisibleCaptions(const QWidget* dialog) {
    QStringList captions;
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty())
            captions << Caption(button);
    return captions;
}

QStringList VisibleLabels(const QWidget* dialog) {
    QStringList labels;
    // text() returns a copy, so removing the ampersand does not touch the label itself.
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisible())
            labels << label->text().remove(QLatin1Char('&'));
    return labels;
}

// Runs the action on the next modal window other than the one given, once it shows.
void WhenModalShows(std::function<void(QWidget*)> action, const QWidget* besides = nullptr) {
    // The timer outlives this function and deletes itself once it has run the action.
    auto* poll = new QTimer;
    poll->setInterval(10);
    // Captures by value because this function has returned by the time the timer fires. What the
    // action itself refers to must still exist then.
    QObject::connect(poll, &QTimer::timeout, [poll, action, besides] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == besides || !modal->isVisible())
            return;
        // Stopped before the action runs: an action can open another dialog, whose event loop
        // would fire this timer again. deleteLater() keeps the timer, and the lambda connected to
        // it, alive until the action is done.
        poll->stop();
        poll->deleteLater();
        action(modal);
    });
    poll->start();
}

} // namespace

// The standard boxes and dialogs, shown through the program's dialog layer, read Chinese once Qt's
// translation is loaded.
class ChineseDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A skip in initTestCase skips every test of the class.
        if (!ui::InstallChineseTranslation())
            QSKIP("Qt's Simplified Chinese translation (qtbase_zh_CN.qm) is not installed");
        // A default-constructed QLocale shows the program's default locale, so the installation
        // must have set that too.
        QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
    }

    void messageBoxesOfferChineseButtons_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("Yes No Cancel") << int(ui::Buttons::YesNoCancel)
                                       << QStringList{QStringLiteral("是"), QStringLiteral("否"),
                                                      QStringLiteral("取消")};
        QTest::newRow("Yes No") << int(ui::Buttons::YesNo) << QStringList{QStringLiteral("是"), QStringLiteral("否")};
        QTest::newRow("OK") << int(ui::Buttons::Ok) << QStringList{QStringLiteral("确定")};
    }
    void messageBoxesOfferChineseButtons() {
        QFETCH(int, buttons);
        QFETCH(QStringList, captions);
        QStringList shown;
        QString text;
        WhenModalShows([&](QWidget* box) {
            shown = VisibleCaptions(box);
            text = static_cast<QMessageBox*>(box)->text();
            // Ends the event loop that AskMessage is waiting in.
            box->close();
        });
        ui::AskMessage(nullptr, QStringLiteral("是否保存原来的数据！！"), ui::Buttons(buttons));
        QCOMPARE(text, QStringLiteral("是否保存原来的数据！！"));
        // Button order differs between platforms, so both lists are sorted and only their content
        // counts.
        shown.sort();
        captions.sort();
        QCOMPARE(shown, captions);
    }

    void thePasswordBoxIsMaskedWithChineseButtons() {
        QStringList shown;
        bool masked = false;
        WhenModalShows([&](QWidget* box) {
            shown = VisibleCaptions(box);
            const QLineEdit* entry = box->findChild<QLineEdit*>();
            // A box without an entry field leaves masked false, and the test fails instead of
            // following a null pointer.
            masked = entry && entry->echoMode() == QLineEdit::Password;
            box->close();
        });
        // Closing the box without an answer must give an empty string.
        QCOMPARE(ui::AskMaskedInput(nullptr, QStringLiteral("请输入密码")), QString());
        QVERIFY(masked);
        shown.sort();
        // Written in sorted order: QString compares code units, which puts 取 before 确.
        QCOMPARE(shown, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
    }

    // The save dialog is Qt's own, in Chinese, and still asks before it replaces an earlier backup.
    void theBackupDialogIsChineseAndAsksBeforeReplacing() {
        QTemporaryDir folder;
        const QString earlier = folder.filePath(QStringLiteral("备份.dq"));
        // An empty file is enough to make the save count as a replacement.
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QStringList dialogCaptions;
        QStringList dialogLabels;
        QString question;
        QStringList questionCaptions;
        WhenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            // The captions and labels can be collected only from Qt's own dialog, as a native one
            // has no child widgets to search.
            QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
            dialogCaptions = VisibleCaptions(dialog);
            dialogLabels = VisibleLabels(dialog);
            // Armed before accept, which does not return until the question is answered. The file
            // dialog is passed as the window to ignore, since it is still the active modal one
            // when the timer starts.
            WhenModalShows(
                [&](QWidget* box) {
                    question = static_cast<QMessageBox*>(box)->text();
                    questionCaptions = VisibleCaptions(box);
                    static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
                },
                dialog);
            dialog->setDirectory(folder.path());
            // Chosen without a suffix: the dialog has to add .dq for the result to equal the
            // earlier file and for the question to appear.
            dialog->selectFile(QStringLiteral("备份"));
            // QFileDialog::accept is protected, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QCOMPARE(ui::AskSaveFileName(nullptr), earlier);

        QVERIFY2(dialogCaptions.contains(QStringLiteral("取消")), qPrintable(dialogCaptions.join(' ')));
        QVERIFY2(dialogCaptions.contains(QStringLiteral("保存")), qPrintable(dialogCaptions.join(' ')));
        for (const QString& english :
             {QStringLiteral("Look in:"), QStringLiteral("File name:"), QStringLiteral("Files of type:")})
            QVERIFY2(!dialogLabels.contains(english), qPrintable(dialogLabels.join(' ')));
        // The question must name the file with its suffix and hold no English wording.
        QVERIFY2(question.contains(QStringLiteral("备份.dq")) && !question.contains(QStringLiteral("replace")),
                 qPrintable(question));
        questionCaptions.sort();
        QCOMPARE(questionCaptions, (QStringList{QStringLiteral("否"), QStringLiteral("是")}));
    }
};

QTEST_MAIN(ChineseDialogsTest)
#include "chinese_dialogs_guitest.moc"
