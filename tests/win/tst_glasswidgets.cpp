// The widgets that a change of desktop composition updates.
#include "glasswidgets.h"

#include <QTest>

#include <memory>

class TestGlassWidgets : public QObject
{
    Q_OBJECT

private slots:
    void updatesEveryEntry();
    void skipsDestroyedWidgets();
};

void TestGlassWidgets::updatesEveryEntry()
{
    QWidget window;
    QWidget dialog;
    GlassWidgets glass;
    glass.add(&window);
    // A repeated add must keep its own entry: two for window and one for dialog make the 3
    // expected below.
    glass.add(&window);
    glass.add(&dialog);

    QCOMPARE(glass.applyComposition(true), 3);
    QVERIFY(window.testAttribute(Qt::WA_NoSystemBackground));
    QVERIFY(dialog.testAttribute(Qt::WA_NoSystemBackground));

    // Switching off must clear the attribute on the same entries, so the count stays 3.
    QCOMPARE(glass.applyComposition(false), 3);
    QVERIFY(!window.testAttribute(Qt::WA_NoSystemBackground));
    QVERIFY(!dialog.testAttribute(Qt::WA_NoSystemBackground));
}

void TestGlassWidgets::skipsDestroyedWidgets()
{
    QWidget window;
    auto dialog = std::make_unique<QWidget>();
    GlassWidgets glass;
    glass.add(dialog.get());
    glass.add(&window);
    // Destroys the dialog while its entry still precedes window's; the update must pass over it
    // and count only window.
    dialog.reset();

    QCOMPARE(glass.applyComposition(true), 1);
    QVERIFY(window.testAttribute(Qt::WA_NoSystemBackground));
}

// Supplies the application object that must exist before a QWidget is constructed.
QTEST_MAIN(TestGlassWidgets)
#include "tst_glasswidgets.moc"
