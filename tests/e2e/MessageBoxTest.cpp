// The real message boxes, read while they are open: every text is shown as plain text exactly
// as written and typed, with one plain "Aceptar" button, the box transient for its window.

#include "BuiltWindows.h"

#include "../../src/feedback/StatusTexts.h"
#include "../../src/toolkit/Application.h"
#include "../../src/toolkit/Dialogs.h"
#include "../../src/toolkit/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fig::test {
namespace {

// What a person sees in an open box.
struct SeenBox {
    // Stays false when no message box was active as the timer fired; the other fields then hold
    // only their defaults and say nothing about a box.
    bool shown = false;
    std::string text;
    bool plainText = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<std::string> buttons;
    bool buttonIcon = false;
    // Not owned, and only compared by address.
    QWindow* transientParent = nullptr;
};

// The zero timer is queued first, because showBox blocks in the box's own event loop. That loop
// fires the timer, the lambda fills `seen` and accepts the box, and only then does showBox return.
SeenBox whileOpen(const std::function<void()>& showBox)
{
    SeenBox seen;
    QTimer::singleShot(0, [&] {
        // The cast gives null both when nothing modal is open and when the modal widget is not a
        // message box.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.shown = true;
        // The label is what is drawn; its format decides whether markup is read.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            // If the label is not found, the text stays empty and plainText false, so
            // expectPlainBox fails instead of passing unseen.
            seen.text = label->text().toStdString();
            seen.plainText = label->textFormat() == Qt::PlainText;
        }
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            // An ampersand in a button's text marks its shortcut letter and is not drawn, so
            // "&Aceptar" is compared as "Aceptar".
            seen.buttons.push_back(button->text().remove(QLatin1Char('&')).toStdString());
            seen.buttonIcon = seen.buttonIcon || !button->icon().isNull();
        }
        // A widget has no window handle until its native window exists, hence the check.
        seen.transientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        // Ends the modal loop; without it showBox would wait for a person.
        box->accept();
    });
    showBox();
    return seen;
}

class RealBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no box is judged in the wrong
        // language.
        ASSERT_TRUE(toolkit::installQtSpanish(translator_)) << "Qt's Spanish translations are missing";
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("Dibujos")));
        // Taken before the change of folder, so that TearDown can go back.
        previous_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
    }
    void TearDown() override
    {
        // The members are destroyed after TearDown, so the process has left the temporary folder
        // by the time folder_ deletes it.
        QDir::setCurrent(previous_);
        QCoreApplication::removeTranslator(&translator_);
    }

    QTranslator translator_;
    QTemporaryDir folder_;
    QString previous_;
};

void expectPlainBox(const SeenBox& seen, const std::string& text)
{
    // A fatal failure leaves only this helper; the calling test goes on with its next check.
    ASSERT_TRUE(seen.shown) << "no box";
    EXPECT_EQ(seen.text, text);
    EXPECT_TRUE(seen.plainText) << "the text may be read as markup";
    // Comparing the whole list also catches a second button.
    EXPECT_EQ(seen.buttons, std::vector<std::string>{"Aceptar"});
    EXPECT_FALSE(seen.buttonIcon) << "the button carries an icon";
}

TEST_F(RealBoxes, TheConfirmationShowsATypedNameAsTyped)
{
    BuiltWindows windows;
    auto* name = Form1->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    ASSERT_NE(name, nullptr);
    // Each name would look different if read as markup: "x &amp; y" would be drawn as "x & y". The
    // label's text() returns the source either way, so the check of the format matters as much as
    // that of the text.
    for (const char* typed : {"a<i>b&lt;c", "uno<br>dos", "<u>subrayado", "x &amp; y"}) {
        SCOPED_TRACE(typed);
        name->setText(QString::fromUtf8(typed));
        const SeenBox seen = whileOpen([] { Form1->Button1Click(); });
        // The leading space of the confirmation is part of its text.
        expectPlainBox(seen, std::string(messages::kGuardadoPrefix) + typed);
        EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
        EXPECT_EQ(seen.transientParent, Form1->windowHandle()) << "the box is not transient for the main window";
    }
}

TEST_F(RealBoxes, EveryKindOfBoxShowsItsTextAsWritten)
{
    BuiltWindows windows;
    const std::string missing = messages::kNombreInexistente;
    const std::string failure = "No se puede crear el archivo «Dibujos/<i>a</i>.bmp»: Permiso denegado";
    // Each row opens its box by a different path. The expected texts include markup or leading
    // spaces where the caller can supply them, so trimming or interpreting them would fail the
    // row.
    const struct {
        const char* what;
        std::function<void()> show;
        std::string text;
        QMessageBox::Icon icon;
    } boxes[] = {
        {"the credit of the j key", [] { Form1->FormKeyPress(QLatin1Char('j')); }, messages::kCredito,
         QMessageBox::NoIcon},
        {"a name with no drawing",
         [] {
             // The typed name holds markup, but the expected message is the fixed text without the
             // name.
             Form1->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("<br>nada"));
             Form1->Button2Click();
         },
         missing, QMessageBox::NoIcon},
        {"the error box", [&] { toolkit::Application::dispatch([&] { throw std::runtime_error(failure); }); },
         failure, QMessageBox::Critical},
        {"the fatal start-up box",
         [] { toolkit::dialogs().showError(QStringLiteral("Figuretas"), QStringLiteral("  <p>bases/CLICK.WAV</p>")); },
         "  <p>bases/CLICK.WAV</p>", QMessageBox::Critical},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.what);
        const SeenBox seen = whileOpen(box.show);
        expectPlainBox(seen, box.text);
        EXPECT_EQ(seen.icon, box.icon);
    }
}

} // namespace
} // namespace fig::test
