// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QProcessEnvironment>
#include <QStringList>
#include <functional>

class QNetworkProxyFactory;
class QUrl;

// The proxy of the sign-in and of the pages, both read from the desktop's variables (http_proxy,
// https_proxy, all_proxy, no_proxy, lower case first, then upper case), and the name and password
// each proxy was given during the run.
namespace NetworkProxy {
struct Rules
{
    // NoProxy where no variable names one.
    QNetworkProxy http { QNetworkProxy::NoProxy };
    QNetworkProxy https { QNetworkProxy::NoProxy };
    // The usable no_proxy entries, in lower case; "*" leaves every address direct.
    QStringList bypass;
    // The variable that names a proxy for the scheme that cannot be used (another scheme, an
    // address that does not read); empty when none. Such an address goes nowhere, never direct.
    QString httpUnusable;
    QString httpsUnusable;
};

Rules fromEnvironment(const QProcessEnvironment& environment);
// The rules of this run, read from the environment at first use.
const Rules& current();
void setCurrent(const Rules& rules);

// The proxy for an address, NoProxy when it goes direct; with the name and password known.
QNetworkProxy proxyFor(const Rules& rules, const QUrl& address);
// The variable whose proxy the address needs but cannot use; empty when none.
QString unusableFor(const Rules& rules, const QUrl& address);
// A SOCKS proxy with a name and password, which the web engine cannot give it.
bool pagesCannotUse(const QNetworkProxy& proxy);
// The web engine's switches for the same rules, so the pages take the same way.
QByteArray engineSwitches(const Rules& rules);
// A factory for the sign-in's network access, following current().
QNetworkProxyFactory* newFactory();

// "host:port" of a proxy, as the dialogs and the store name it.
QString nameOf(const QNetworkProxy& proxy);

struct Login
{
    QString user;
    QString password;
};
// The name and password last given for the proxy in this run, else those of its address.
Login login(const QString& proxy);
void remember(const QString& proxy, const Login& login);
// Forgets every name and password given during the run.
void forgetGiven();

// Asks the user for a proxy's name and password; again: the last ones were refused. False on
// Cancel. Set by the windows; without one nothing is asked.
using Asker
    = std::function<bool(const QString& proxy, const QString& realm, bool again, Login* given)>;
void setAsker(Asker asker);
const Asker& asker();
} // namespace NetworkProxy
