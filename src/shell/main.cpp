// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "shell/Application.h"

int main(int argc, char** argv)
{
    return Application::run(argc, argv);
}
