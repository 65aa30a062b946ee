// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QFrame>
#include <functional>

class BrowserView;
class QLabel;
class QPushButton;

// The tourney panel over the top-left of the main window's page: seven page buttons and Close
// Menu, and a strip whose arrows slide it up out of the way and down again.
class TourneyPanel : public QFrame
{
    Q_OBJECT

public:
    static constexpr int OpenTop = -120;
    static constexpr int CollapsedTop = -840;
    static constexpr int Width = 5055;
    static constexpr int Height = 1095;
    static inline const QString StripCaption
        = QStringLiteral("Tourney   ||   M   ||   E  ||  N  ||  U  ||   Tourney");

    // Hidden, in the open position; its page buttons open their pages in view.
    explicit TourneyPanel(QWidget* parent, std::function<BrowserView&()> view = {});

    // The panel's top edge in twips, relative to the client area.
    int top() const { return m_top; }

    // Said to a screen reader as the panel opens or closes in a window on the screen.
    void setVisible(bool visible) override;

    QPushButton* cmdTRegister = nullptr;
    QPushButton* cmdTPairings = nullptr;
    QPushButton* cmdTStandings = nullptr;
    QPushButton* cmdTCheckin = nullptr;
    QPushButton* cmdTPrizes = nullptr;
    QPushButton* cmdTRules = nullptr;
    QPushButton* cmdTReport = nullptr;
    QPushButton* cmdTClose = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QWidget* Line2 = nullptr;
    QWidget* Line1 = nullptr;

public slots:
    void cmdTRegister_Click();
    void cmdTStandings_Click();
    void cmdTPrizes_Click();
    void cmdTReport_Click();
    void cmdTPairings_Click();
    void cmdTCheckin_Click();
    void cmdTRules_Click();
    void cmdTClose_Click();
    void cmdUp_Click();
    void cmdDown_Click();

private:
    void showPage(QString (*address)(const QString& tourneyNumber));
    void setTop(int twips);

    std::function<BrowserView&()> m_view;
    int m_top = OpenTop;
    double m_scale = 1;
};
