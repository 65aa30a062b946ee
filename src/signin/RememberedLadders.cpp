// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "RememberedLadders.h"

#include "PasswordStore.h"
#include "base/AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <algorithm>
#include <memory>

namespace RememberedLadders {
namespace {
const QString NameKey = QStringLiteral("Name");
const QString CodeKey = QStringLiteral("Code");
const QString LastUsedKey = QStringLiteral("LastUsed");
const QString KeptKey = QStringLiteral("PasswordKept");

// A value fit to stand for a name or code: plain text, not empty, not overlong, no line ends or
// other control characters.
std::optional<QString> text(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString s = value.toString();
    if (s.isEmpty() || s.size() > MaxTextLength)
        return std::nullopt;
    if (std::any_of(
            s.cbegin(), s.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return std::nullopt;
    return s;
}

// Held from reading the list to writing it, so that two copies of the program never write over
// each other's entry. Its own file: the settings store takes another beside the file for each
// write of its own.
std::unique_ptr<QLockFile> lockList()
{
    const QString file = AppSettings::filePath();
    QDir().mkpath(QFileInfo(file).path());
    auto lock = std::make_unique<QLockFile>(file + QStringLiteral(".list.lock"));
    if (!lock->tryLock(LockWaitMs))
        return nullptr;
    return lock;
}

bool written(QSettings& settings)
{
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool listed(const QList<Entry>& list, const Entry& entry)
{
    return std::any_of(list.cbegin(), list.cend(),
        [&entry](const Entry& other) { return other.sameLadder(entry.name, entry.code); });
}
} // namespace

QString caption(const Entry& entry)
{
    return entry.name + QStringLiteral(" on ") + entry.code;
}

QString passwordKey(const QString& name, const QString& code)
{
    // The code's length first, so no code and name run together into another ladder's key.
    return QStringLiteral("ladder:%1:%2:%3").arg(code.size()).arg(code, name);
}

QList<Entry> used(QList<Entry> list, const Entry& entry)
{
    list = without(std::move(list), entry.name, entry.code);
    list.prepend(entry);
    if (list.size() > MaxEntries)
        list.resize(MaxEntries);
    return list;
}

QList<Entry> without(QList<Entry> list, const QString& name, const QString& code)
{
    list.removeIf([&](const Entry& e) { return e.sameLadder(name, code); });
    return list;
}

QList<Entry> read(QSettings& settings)
{
    QList<Entry> list;
    settings.beginGroup(Group);
    for (int slot = 1; slot <= MaxEntries; ++slot) {
        const QString prefix = QString::number(slot) + QLatin1Char('/');
        const std::optional<QString> name = text(settings.value(prefix + NameKey));
        const std::optional<QString> code = text(settings.value(prefix + CodeKey));
        const QVariant when = settings.value(prefix + LastUsedKey);
        const QVariant kept = settings.value(prefix + KeptKey);
        if (!name || !code || when.typeId() != QMetaType::QString
            || kept.typeId() != QMetaType::QString)
            continue;
        const QString keptText = kept.toString();
        if (keptText != QLatin1String("true") && keptText != QLatin1String("false"))
            continue;
        Entry e { *name, *code, QDateTime::fromString(when.toString(), Qt::ISODateWithMs),
            keptText == QLatin1String("true") };
        if (!e.lastUsed.isValid())
            continue;
        const bool seen = std::any_of(list.cbegin(), list.cend(),
            [&](const Entry& other) { return other.sameLadder(e.name, e.code); });
        if (!seen)
            list.append(e);
    }
    settings.endGroup();
    // Slots are written newest first; an edited file still reads that way.
    std::stable_sort(list.begin(), list.end(),
        [](const Entry& a, const Entry& b) { return a.lastUsed > b.lastUsed; });
    return list;
}

void write(QSettings& settings, const QList<Entry>& list)
{
    settings.remove(Group);
    settings.beginGroup(Group);
    const qsizetype count = std::min<qsizetype>(list.size(), MaxEntries);
    for (qsizetype i = 0; i < count; ++i) {
        const Entry& e = list.at(i);
        const QString prefix = QString::number(i + 1) + QLatin1Char('/');
        settings.setValue(prefix + NameKey, e.name);
        settings.setValue(prefix + CodeKey, e.code);
        settings.setValue(prefix + LastUsedKey, e.lastUsed.toUTC().toString(Qt::ISODateWithMs));
        settings.setValue(
            prefix + KeptKey, e.passwordKept ? QStringLiteral("true") : QStringLiteral("false"));
    }
    settings.endGroup();
}

QList<Entry> load()
{
    return read(*AppSettings::open());
}

bool save(const QList<Entry>& list)
{
    const auto settings = AppSettings::open();
    write(*settings, list);
    return written(*settings);
}

std::optional<Entry> find(const QString& name, const QString& code)
{
    for (const Entry& e : load()) {
        if (e.sameLadder(name, code))
            return e;
    }
    return std::nullopt;
}

bool remember(const QString& name, const QString& pass, const QString& code, const QDateTime& now)
{
    Entry entry { name, code, now, false };
    // A ladder the list cannot hold is still signed in to; it is only not offered later.
    if (!text(name) || !text(code))
        return true;
    const auto lock = lockList();
    if (!lock)
        return false;
    const auto settings = AppSettings::open();
    const QList<Entry> before = read(*settings);
    const QString key = passwordKey(name, code);
    entry.passwordKept = PasswordStore::writeFor(key, pass);
    const QList<Entry> after = used(before, entry);
    write(*settings, after);
    if (!written(*settings)) {
        // The item just written stays only where the list still names it.
        const auto old = std::find_if(before.cbegin(), before.cend(),
            [&entry](const Entry& e) { return e.sameLadder(entry.name, entry.code); });
        if (entry.passwordKept && (old == before.cend() || !old->passwordKept))
            PasswordStore::removeFor(key);
        return false;
    }
    // A ladder pushed off the list takes its password with it.
    for (const Entry& e : before) {
        if (!listed(after, e))
            PasswordStore::removeFor(passwordKey(e.name, e.code));
    }
    return true;
}

std::optional<QString> password(const Entry& entry)
{
    if (!entry.passwordKept)
        return std::nullopt;
    return PasswordStore::readFor(passwordKey(entry.name, entry.code));
}

bool forget(const QString& name, const QString& code)
{
    const auto lock = lockList();
    if (!lock)
        return false;
    const auto settings = AppSettings::open();
    write(*settings, without(read(*settings), name, code));
    // Still listed, the ladder keeps its password.
    if (!written(*settings))
        return false;
    PasswordStore::removeFor(passwordKey(name, code));
    return true;
}
} // namespace RememberedLadders
