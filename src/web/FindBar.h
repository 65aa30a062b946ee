// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class QWebEngineFindTextResult;
class QWebEngineView;

// Find in page, along the bottom of a view: the text, the count of matches, Previous, Next and
// a close button. Hidden until opened.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(QWebEngineView* view, QWidget* parent);

    // Shows the bar with its text selected and the keyboard in it.
    void open();
    // Hides the bar and takes the highlights off the page.
    void dismiss();
    void findNext();
    void findPrevious();
    // The page was loaded again under the open bar: its matches are found afresh.
    void searchAgain();

    QLineEdit* box() const { return m_box; }
    QLabel* count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(bool backward);
    void showResult(const QString& text, const QWebEngineFindTextResult& result);
    void markNoMatch(bool none);

    QPointer<QWebEngineView> m_view;
    QLineEdit* m_box = nullptr;
    QLabel* m_count = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_close = nullptr;
};
