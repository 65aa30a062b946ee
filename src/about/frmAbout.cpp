// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "frmAbout.h"

#include "QuietStart.h"
#include "base/Contrast.h"
#include "base/Forms.h"
#include "base/MsgBox.h"
#include "base/RungsmithIcon.h"
#include "base/Twips.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

namespace {
// Must match the key and value names Registry.cpp answers, or every lookup fails.
const QString SystemInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString SystemInfoValue = QStringLiteral("PATH");
const QString SharedToolsKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString SharedToolsValue = QStringLiteral("MSINFO");
// Longest value accepted, its terminating zero included.
constexpr int ValueBufferSize = 1024;
} // namespace

// The width and height are in the same units as the place calls below.
frmAbout::frmAbout()
    : FormDialog(
        QStringLiteral("frmAbout"), QStringLiteral("About Zorvik Rungsmith v3.2"), 5565, 3450)
{
    // Labels are parented to the dialog, which deletes them with itself; their text is white over
    // the dark window colour set below.
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette white = l->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(white);
        return l;
    };
    // A bare widget filled with one colour, used as a thin separator bar.
    const auto line = [this](const char* name, const QColor& colour) {
        auto* l = new QWidget(this);
        l->setObjectName(QLatin1String(name));
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, colour);
        l->setPalette(p);
        return l;
    };

    // The system's button-text colour, dark on most desktops, and kept dark on a dark palette
    // under the white labels.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, Contrast::dialogSurface(dark).background);
    setPalette(dark);
    // Without autofill the Window colour set above is never painted and the style's own background
    // shows through.
    setAutoFillBackground(true);

    // Created in focus order.
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(QPixmap(RungsmithIcon));
    lblDisclaimer = label("lblDisclaimer", disclaimer());
    lblVersion = label("lblVersion", QStringLiteral("Version 3.2"));
    lblTitle = label("lblTitle", QStringLiteral("Zorvik Rungsmith"));
    lblDescription = label("lblDescription", description());
    // The index is appended to the name: Line10 and Line11.
    Line1[0] = line("Line10", Qt::white);
    Line1[1] = line("Line11", QColor(128, 128, 128));

    QFont title = lblTitle->font();
    title.setFamily(QStringLiteral("Sans Serif"));
    // The style hint lets the font matcher fall back to some sans-serif face when no family called
    // "Sans Serif" exists.
    title.setStyleHint(QFont::SansSerif);
    title.setPointSizeF(18);
    lblTitle->setFont(title);

    // Enter presses OK wherever the focus is, Esc too (reject).
    cmdOK->setDefault(true);
    // Otherwise System Info would become the default button while it had the focus, and Enter
    // would start the tool instead of pressing OK.
    cmdSysInfo->setAutoDefault(false);

    // Each call takes x, y, width and height.
    place(cmdSysInfo, 4005, 2970, 1452, 345);
    place(cmdOK, 3990, 2550, 1467, 345);
    place(picIcon, 120, 120, 540, 540);
    place(lblDisclaimer, 120, 2535, 3870, 825);
    place(lblVersion, 840, 630, 4095, 225);
    place(lblTitle, 840, 120, 4095, 480);
    place(lblDescription, 825, 870, 4095, 1425);
    // The white bar spans 2340 to 2370 vertically, centred on 2355; the grey one lies below it at
    // 2430.
    place(Line1[0], 120, 2355 - 15, 5415 - 120, 30);
    place(Line1[1], 105, 2430, 5430 - 105, 15);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
}

QString frmAbout::description()
{
    return QStringLiteral(
        "Zorvik Rungsmith is made by Zorvik (Velmora Works). It does what the league's ladder "
        "system offers without a separate browser, and works even when the league's site is "
        "down: Find Player, Report Loss, Formal Challange, Check Standings, Play in Tourneys "
        "and more.");
}

QString frmAbout::disclaimer()
{
    return QStringLiteral(
        "Warning: please do not copy any part of this program, its pictures or its texts. "
        "Thank you. - Zorvik");
}

// setParent with a parent alone would reset the flags and embed the box inside its owner; passing
// its own flags keeps it a separate dialog window.
void frmAbout::ShowModal(QWidget* owner)
{
    QPointer<frmAbout> about = Forms::get<frmAbout>();
    // Owned by the opener: kept above it and placed over it.
    about->setParent(owner, about->windowFlags());
    // exec blocks until the box is closed.
    about->exec();
}

void frmAbout::reject()
{
    // Esc goes through the same path as OK, so the box is unloaded the same way whichever way it
    // is closed.
    cmdOK->click();
}

void frmAbout::cmdOK_Click()
{
    Forms::unload(this);
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

// On any failure KeyVal is cleared and false is returned, so a caller never sees a stale value.
bool frmAbout::GetKeyValue(const Registry::Root& KeyRoot, const QString& KeyName,
    const QString& SubKeyRef, QString& KeyVal)
{
    // Read access is all that is needed; asking for write rights fails for ordinary users.
    const std::optional<Registry::Key> key
        = Registry::Key::open(KeyRoot, KeyName, Registry::Access::Read);
    if (!key) {
        KeyVal.clear();
        return false;
    }
    const std::optional<Registry::Value> value = key->query(SubKeyRef, ValueBufferSize);
    if (!value) {
        KeyVal.clear();
        return false;
    }
    // Text ends at the first zero byte; with none, indexOf gives -1 and left(-1) keeps every byte.
    const QByteArray bytes = value->data.left(value->data.indexOf('\0'));
    switch (value->type) {
    case Registry::Type::String:
        KeyVal = QString::fromLocal8Bit(bytes);
        break;
    // The first four bytes, or fewer, read little-endian from the untrimmed data: bytes 01 02 00
    // 00 run from i = 3 down to 0 and give 0x0201 = 513.
    case Registry::Type::Number: {
        quint32 number = 0;
        for (int i = std::min<int>(value->data.size(), 4) - 1; i >= 0; --i)
            number = number << 8 | static_cast<quint8>(value->data.at(i));
        KeyVal = QString::number(number);
        break;
    }
    }
    return true;
}

void frmAbout::StartSysInfo()
{
    QString SysInfoPath;
    bool started = false;
    // When the setting exists at all, even empty or relative, the $PATH search below is not tried.
    if (GetKeyValue(Registry::Root::LocalMachine, SystemInfoKey, SystemInfoValue, SysInfoPath)) {
        // The settings name the program's full path; anything else is not started.
        started = QFileInfo(SysInfoPath).isAbsolute() && startQuietly(SysInfoPath);
    } else if (GetKeyValue(
                   Registry::Root::LocalMachine, SharedToolsKey, SharedToolsValue, SysInfoPath)) {
        // Only the first program found as a file is tried; if it fails to start, the next one is
        // not.
        for (const QString& program : Registry::SystemInfoPrograms) {
            const QString path = SysInfoPath + QLatin1Char('/') + program;
            if (QFileInfo(path).isFile()) {
                started = startQuietly(path);
                break;
            }
        }
    }
    // Every way of failing gives this one message.
    if (!started)
        MsgBox::show(this, QStringLiteral("System Information Is Unavailable At This Time"));
}
