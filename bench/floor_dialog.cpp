// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
// The floor for start-up: a bare Qt Widgets program showing a dialog with two fields.
#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Floor Dialog"));
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Name"), new QLineEdit(&dialog));
    form->addRow(QStringLiteral("Password"), new QLineEdit(&dialog));
    return dialog.exec();
}
