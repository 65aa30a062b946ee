// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "RememberedLadders.h"

#include "PasswordStore.h"
#include "base/AppSettings.h"

#include <QSettings>
#include <algorithm>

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

void save(const QList<Entry>& list)
{
    write(*AppSettings::open(), list);
}

std::optional<Entry> find(const QString& name, const QString& code)
{
    for (const Entry& e : load()) {
        if (e.sameLadder(name, code))
            return e;
    }
    return std::nullopt;
}

Entry remember(const QString& name, const QString& pass, const QString& code, const QDateTime& now)
{
    Entry entry { name, code, now, false };
    // A ladder the list cannot hold is still signed in to; it is only not offered later.
    if (!text(name) || !text(code))
        return entry;
    entry.passwordKept = PasswordStore::writeFor(passwordKey(name, code), pass);
    const QList<Entry> before = load();
    const QList<Entry> after = used(before, entry);
    save(after);
    // A ladder pushed off the list takes its password with it.
    for (const Entry& e : before) {
        const bool kept = std::any_of(after.cbegin(), after.cend(),
            [&e](const Entry& other) { return other.sameLadder(e.name, e.code); });
        if (!kept)
            PasswordStore::removeFor(passwordKey(e.name, e.code));
    }
    return entry;
}

std::optional<QString> password(const Entry& entry)
{
    if (!entry.passwordKept)
        return std::nullopt;
    return PasswordStore::readFor(passwordKey(entry.name, entry.code));
}

void forget(const QString& name, const QString& code)
{
    save(without(load(), name, code));
    PasswordStore::removeFor(passwordKey(name, code));
}
} // namespace RememberedLadders
