// What a screen reader announces for each control: the name it reads from Qt's accessibility
// interface, which comes from the control's text or from the name given to it.

#include "BuiltWindows.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QStringList>

#include <gtest/gtest.h>

namespace fig::test {
namespace {

QString announcedName(QWidget* w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

QStringList unnamedControls(QWidget* window)
{
    QStringList unnamed;
    for (QWidget* w : BuiltWindows::visibleControls(window))
        if (announcedName(w).isEmpty())
            unnamed << w->objectName();
    return unnamed;
}

TEST(AccessibleNames, EveryVisibleControlOfBothWindowsHasAName)
{
    BuiltWindows windows;
    // Every control of the two layouts is looked at, and no part of one is taken for another.
    ASSERT_EQ(BuiltWindows::visibleControls(Form1).size(), 58u);
    ASSERT_EQ(BuiltWindows::visibleControls(Form2).size(), 25u);
    EXPECT_EQ(unnamedControls(Form1).join(QLatin1Char(' ')).toStdString(), "");
    EXPECT_EQ(unnamedControls(Form2).join(QLatin1Char(' ')).toStdString(), "");
}

TEST(AccessibleNames, ControlsWithoutTextCarryTheNamesAPersonWouldUse)
{
    BuiltWindows windows;
    const struct {
        QWidget* window;
        const char* control;
        const char* name;
    } cases[] = {
        {Form1, "Image1", "Área de dibujo"},
        {Form1, "Edit1", "Nombre del dibujo"},
        {Form1, "Edit2", "Línea de estado"},
        {Form1, "Image3", "Línea gorda"},
        {Form1, "Shape12", "Color elegido"},
        {Form1, "Button4", "Deshacer ultimo cambio"},
        {Form1, "RadioButton10", "Goma de borrar"},
        {Form2, "Button1", "Volver"},
        {Form2, "Image1", "Dibujo de figuras haciendo ejercicio"},
    };
    for (const auto& c : cases) {
        auto* w = c.window->findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(w, nullptr) << c.control;
        EXPECT_EQ(announcedName(w).toStdString(), c.name) << c.control;
    }
}

} // namespace
} // namespace fig::test
