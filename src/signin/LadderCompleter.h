// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QObject>
#include <functional>

class QCompleter;
class QLineEdit;
class QStandardItemModel;
class QWidget;

// Offers the remembered ladders under the login dialog's Ladder Name box, as "name on code", as
// the player types or at Down or Alt+Down. Choosing one fills the name, the code and the password
// kept for it, and leaves the focus on next (OK); with no password kept, on the password box.
class LadderCompleter : public QObject
{
    Q_OBJECT

public:
    LadderCompleter(QLineEdit* name, QLineEdit* pass, QLineEdit* code, QWidget* next);

    // With its list made: the list is made once the dialog is drawn, or at the name box's first
    // use if that comes sooner, so that it does not hold up the dialog's first showing.
    QCompleter* completer()
    {
        preparePopup();
        return m_completer;
    }
    // Reads the list again from the settings store.
    void refresh();
    // A chosen ladder's boxes are being filled: the secret store is asked for its password.
    bool filling() const { return m_filling; }
    // While it says so, a chosen ladder fills nothing: a check under way has taken the boxes.
    std::function<bool()> boxesTaken;

signals:
    // The fill of a chosen ladder is over, whether or not it filled the boxes.
    void fillEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QString& name, const QString& code);
    void preparePopup();

    QLineEdit* m_name;
    QLineEdit* m_pass;
    QLineEdit* m_code;
    QWidget* m_next;
    QStandardItemModel* m_model;
    QCompleter* m_completer;
    bool m_filling = false;
    bool m_popupReady = false;
};
