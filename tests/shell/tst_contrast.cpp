// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "FixedWindows.h"

#include "WindowTables.h"

#include "base/AuthDialog.h"
#include "base/Contrast.h"
#include "web/FindBar.h"
#include "web/OtherProgramLink.h"
#include "web/ScriptDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <functional>
#include <memory>

namespace {
// A dark colour scheme as a dark desktop theme gives a Qt program (after qt6ct's "darker").
QPalette darkPalette()
{
    QPalette p;
    const QPair<QPalette::ColorRole, const char*> roles[] = {
        { QPalette::WindowText, "#ffffff" },
        { QPalette::Button, "#424245" },
        { QPalette::Light, "#979797" },
        { QPalette::Midlight, "#5e5c5b" },
        { QPalette::Dark, "#302f2e" },
        { QPalette::Mid, "#4a4947" },
        { QPalette::Text, "#ffffff" },
        { QPalette::BrightText, "#ffffff" },
        { QPalette::ButtonText, "#ffffff" },
        { QPalette::Base, "#3d3d3d" },
        { QPalette::Window, "#222020" },
        { QPalette::Shadow, "#e7e4e0" },
        { QPalette::Highlight, "#12608a" },
        { QPalette::HighlightedText, "#f9f9f9" },
        { QPalette::Link, "#0986d3" },
        { QPalette::LinkVisited, "#a70b06" },
        { QPalette::AlternateBase, "#5c5b5a" },
        { QPalette::ToolTipBase, "#3f3f36" },
        { QPalette::ToolTipText, "#ffffff" },
        { QPalette::PlaceholderText, "#80ffffff" },
    };
    for (const auto& [role, colour] : roles)
        p.setColor(role, QColor(QLatin1String(colour)));
    for (const QPalette::ColorRole role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return p;
}

QPalette paletteNamed(const QString& name)
{
    if (name == QLatin1String("light"))
        return QApplication::style()->standardPalette();
    QPalette p = darkPalette();
    // Another common dark scheme draws selected text black on a light highlight.
    if (name == QLatin1String("dark, black selected text"))
        p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

const char* const Palettes[] = { "light", "dark", "dark, black selected text" };

// The find bar over a page, saying the text typed is not there.
QWidget* findBarWithNoMatch()
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QWebEngineView(holder);
    view->setMinimumSize(300, 60);
    layout->addWidget(view);
    auto* bar = new FindBar(view, holder);
    layout->addWidget(bar);
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    view->setHtml(QStringLiteral("<p>Standings</p>"));
    holder->show();
    // The table's row checks that the bar reached its no-match state.
    if (loaded.wait(20000)) {
        bar->open();
        bar->box()->setText(QStringLiteral("Nobody here"));
        (void)QTest::qWaitFor(
            [bar] { return bar->count()->text() == QLatin1String("No matches"); }, 20000);
    }
    return holder;
}

// The fixed windows, the browser window and the windows it opens, and the page's own dialogs.
const QList<QPair<const char*, FixedWindows::Factory>>& windows()
{
    static const auto all = FixedWindows::all() + FixedWindows::browser()
        + QList<QPair<const char*, FixedWindows::Factory>> {
              { "AuthDialog",
                  [] {
                      return new AuthDialog(QStringLiteral("127.0.0.1:18080"),
                          QStringLiteral("League members"), false, false, nullptr);
                  } },
              { "AuthDialog again",
                  [] {
                      return new AuthDialog(QStringLiteral("127.0.0.1:3128"),
                          QStringLiteral("Office proxy"), true, true, nullptr);
                  } },
              { "ScriptDialog alert",
                  [] {
                      return new ScriptDialog(ScriptDialog::Kind::Alert,
                          QStringLiteral("127.0.0.1:18080 says"),
                          QStringLiteral("Your report was sent."), QString(), false, nullptr);
                  } },
              { "ScriptDialog confirm",
                  [] {
                      return new ScriptDialog(ScriptDialog::Kind::Confirm,
                          QStringLiteral("127.0.0.1:18080 says"),
                          QStringLiteral("Leave the ladder?"), QString(), true, nullptr);
                  } },
              { "ScriptDialog prompt",
                  [] {
                      return new ScriptDialog(ScriptDialog::Kind::Prompt,
                          QStringLiteral("127.0.0.1:18080 says"),
                          QStringLiteral("Your opponent's name:"), QStringLiteral("alice"), true,
                          nullptr);
                  } },
              { "OtherProgramLink",
                  [] {
                      return OtherProgramLink::ask(QUrl(QStringLiteral("steam://run/440")),
                          QStringLiteral("127.0.0.1:18080"), nullptr);
                  } },
              { "FindBar no matches", findBarWithNoMatch },
          };
    return all;
}

// Takes a control's fixed text away; gives back what puts it back, or nothing for a control that
// shows none.
std::function<void()> takeText(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty()) {
        const QString text = label->text();
        label->setText(QString());
        return [label, text] {
            label->setText(text);
        };
    }
    // A tool button that shows only its icon draws no text.
    if (auto* tool = qobject_cast<QToolButton*>(control);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return {};
    if (auto* button = qobject_cast<QAbstractButton*>(control);
        button && !button->text().isEmpty()) {
        const QString text = button->text();
        button->setText(QString());
        return [button, text] {
            button->setText(text);
        };
    }
    // What is typed in a box, such as the find bar's text on its no-match colour; only the text
    // changes, so the box keeps its state and shows no place holder or clear button instead.
    if (auto* edit = qobject_cast<QLineEdit*>(control); edit && !edit->text().isEmpty()) {
        const QString text = edit->text();
        const QSignalBlocker quiet(edit);
        // Nor its blinking cursor, which moves with the text.
        edit->clearFocus();
        edit->setClearButtonEnabled(false);
        edit->setPlaceholderText(QString());
        edit->setText(QString());
        return [edit, text] {
            const QSignalBlocker quiet(edit);
            edit->setText(text);
        };
    }
    auto* box = qobject_cast<QComboBox*>(control);
    if (box && box->isEditable() && !box->currentText().isEmpty()) {
        const QString text = box->currentText();
        box->lineEdit()->setText(QString());
        return [box, text] {
            box->lineEdit()->setText(text);
        };
    }
    return {};
}

// The best contrast between a pixel the text covers and the same pixel without the text: the
// colour it is drawn in against what lies behind it, wherever the glyphs cover a whole pixel.
double drawnContrast(QWidget* window, QWidget* control, const std::function<void()>& restore)
{
    const QImage without = window->grab().toImage();
    restore();
    const QImage with = window->grab().toImage();
    const QRect area
        = QRect(control->mapTo(window, QPoint()), control->size()).intersected(with.rect());
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb drawn = with.pixel(x, y);
            const QRgb behind = without.pixel(x, y);
            if (drawn != behind)
                best = std::max(best, Contrast::ratio(QColor(drawn), QColor(behind)));
        }
    }
    return best;
}
} // namespace

// Every fixed text of every window reads against what lies behind it, on a light and on a dark
// palette: a contrast of at least 4.5 (WCAG AA).
class tst_Contrast : public QObject
{
    Q_OBJECT

    QStringList m_log;

private slots:
    void initTestCase()
    {
        WindowTables::setUp(&m_log);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }

    void cleanup() { QApplication::setPalette(QApplication::style()->standardPalette()); }

    void ratio_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("expected");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("the same") << QColor(0x12, 0x60, 0x8a) << QColor(0x12, 0x60, 0x8a) << 1.0;
        QTest::newRow("the lightest grey that reads on white")
            << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::newRow("one step lighter, too light")
            << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    }
    void ratio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, expected);
        QCOMPARE(std::round(Contrast::ratio(a, b) * 100) / 100, expected);
    }

    void everyFixedTextReads_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("palette");
        for (int i = 0; i < windows().size(); ++i) {
            for (const char* palette : Palettes)
                QTest::addRow("%s %s", windows().at(i).first, palette)
                    << i << QString::fromLatin1(palette);
        }
    }
    void everyFixedTextReads()
    {
        QFETCH(int, window);
        QFETCH(QString, palette);
        QApplication::setPalette(paletteNamed(palette));
        const std::unique_ptr<QWidget> form(windows().at(window).second());
        // The tourney panel as a tourney shows it.
        for (TourneyPanel* panel : form->findChildren<TourneyPanel*>())
            panel->show();
        // The find bar is measured in its no-match colours.
        for (FindBar* bar : form->findChildren<FindBar*>())
            QCOMPARE(bar->count()->text(), QStringLiteral("No matches"));
        // A window laid out to its texts takes its own size as it shows.
        if (form->testAttribute(Qt::WA_Resized))
            form->resize(form->size().expandedTo(form->childrenRect().size()));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QStringList problems;
        int texts = 0;
        // Taking a box's text away takes its clear button with it.
        QList<QPointer<QWidget>> controls;
        for (QWidget* control : form->findChildren<QWidget*>())
            controls << control;
        for (const QPointer<QWidget>& control : std::as_const(controls)) {
            // A control the user cannot use needs no contrast; a combo box's editor is the box's.
            if (!control || !control->isVisibleTo(form.get()) || !control->isEnabled()
                || (qobject_cast<QLineEdit*>(control)
                    && qobject_cast<QComboBox*>(control->parentWidget())))
                continue;
            const std::function<void()> restore = takeText(control);
            if (!restore)
                continue;
            ++texts;
            const double contrast = drawnContrast(form.get(), control, restore);
            if (contrast < Contrast::Readable)
                problems
                    << QStringLiteral("%1: %2").arg(control->objectName()).arg(contrast, 0, 'f', 2);
        }
        QVERIFY(texts > 0);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // The design's dark panel and dialogs with light text: as they always were on a light
    // palette, still dark with light text on a dark one.
    void darkSurfacesStayDark_data()
    {
        QTest::addColumn<QString>("palette");
        for (const char* palette : Palettes)
            QTest::newRow(palette) << QString::fromLatin1(palette);
    }
    void darkSurfacesStayDark()
    {
        QFETCH(QString, palette);
        const QPalette p = paletteNamed(palette);
        QApplication::setPalette(p);
        QWidget holder;
        auto* panel = new TourneyPanel(&holder);
        frmTourney tourney;
        frmAbout about;
        const QColor panelBack = panel->palette().color(QPalette::Window);
        const QColor caption = panel->Label1->palette().color(QPalette::WindowText);
        const QColor tourneyBack = tourney.palette().color(QPalette::Window);
        const QColor aboutBack = about.palette().color(QPalette::Window);
        // The design's own system colours where the desktop is light.
        if (palette == QLatin1String("light")) {
            QCOMPARE(panelBack, p.color(QPalette::WindowText));
            QCOMPARE(caption, p.color(QPalette::HighlightedText));
            QCOMPARE(panel->Line2->palette().color(QPalette::Window),
                p.color(QPalette::HighlightedText));
            QCOMPARE(
                panel->Line1->palette().color(QPalette::Window), p.color(QPalette::BrightText));
            QCOMPARE(tourneyBack, p.color(QPalette::ButtonText));
            QCOMPARE(aboutBack, p.color(QPalette::ButtonText));
        }
        // Drawn in the desktop's own colours: every surface and text is one its palette offers,
        // or white where none of them reads.
        const auto offered = [&p](const QColor& colour) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                if (p.color(QPalette::ColorRole(role)) == colour)
                    return true;
            }
            return colour == QColor(Qt::white);
        };
        for (const QColor& colour : { panelBack, caption, tourneyBack, aboutBack,
                 panel->Line1->palette().color(QPalette::Window),
                 panel->Line2->palette().color(QPalette::Window) })
            QVERIFY2(offered(colour), qPrintable(colour.name()));
        QVERIFY(Contrast::luminance(panelBack) < Contrast::luminance(caption));
        QVERIFY(Contrast::ratio(panelBack, caption) >= Contrast::Readable);
        QVERIFY(Contrast::luminance(panelBack) <= Contrast::luminance(p.color(QPalette::Window)));
        for (const QColor& back : { tourneyBack, aboutBack }) {
            QVERIFY(Contrast::luminance(back) < Contrast::luminance(p.color(QPalette::ButtonText))
                || Contrast::luminance(back) < Contrast::luminance(p.color(QPalette::Button)));
            QVERIFY(Contrast::ratio(back, Qt::white) >= Contrast::Readable);
        }
    }
};

QTEST_MAIN(tst_Contrast)
#include "tst_contrast.moc"
