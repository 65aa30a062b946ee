// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

// The program's 32 by 32, 16-colour icon; built in, so showing it loads no image plugin.
static const char* const RungsmithIcon[]
    = { "32 32 16 1", "a c #000000", "b c #800000", "c c #008000", "d c #808000", "e c #000080",
          "f c #800080", "g c #008080", "h c #c0c0c0", "i c #808080", "j c #ff0000", "k c #00ff00",
          "l c #ffff00", "m c #0000ff", "n c #ff00ff", "o c #00ffff", "p c #ffffff",
          "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aeeeeeeeeeeeeeeeeeeeeeeeeeeeeeea",
          "aeeeeeeeeeeeeeeeeeeeeeeeeeeeeeea", "aeeeeeeelleeeeeeeeeeeelleeeeeeea",
          "aeeeeeeelleeeeeeeeeeeelleeeeeeea", "aeeeeeeelleeeeeeeeeeeelleeeeeeea",
          "aeeeeeeellpppppppppppplleeeeeeea", "aeeeeeeellpppppppppppplleeeeeeea",
          "aeeeeeeelleeeeeeeeeeeelleeeeeeea", "aeeeeeeelleeeeeeeeeeeelleeeeeeea",
          "aeeeeeeelleeeeeeeeeeeelleeeeeeea", "aeeeeeeelleeeeeeeeeeeelleeeeeeea",
          "aeeeeeeellpppppppppppplleeeeeeea", "aeeeeeeellhhhhhhhhhhhhlleeeeeeea",
          "aeeeeeeelleeeeeeeeeeeelleeeeeeea", "aeeeeeeelleeeeeeeeeeeelleeeeeeea",
          "aeeeeeeelleeeeeeeeeeeelleeeeeeea", "aeeeeeeelleeeeeeeeeeeelleeeeeeea",
          "aeeeeeeellhhhhhhhhhhhhlleeeeeeea", "aeeeeeeellhhhhhhhhhhhhlleeeeeeea",
          "aeeeeeeelleeeeeeeeeeeelleeeeeeea", "aeeeeeeelleeeeeeeeeeeelleeeeeeea",
          "aeeeeeeelleeeeeeeeeeeelleeeeeeea", "aeeeeeeelleeeeeeeeeeeelleeeeeeea",
          "aeeeeeeellhhhhhhhhhhhhlleeeeeeea", "aeeeeeeellhhhhhhhhhhhhlleeeeeeea",
          "aeeeeeeelleeeeeeeeeeeelleeeeeeea", "aeeeeeeelleeeeeeeeeeeelleeeeeeea",
          "aeeeeeeelleeeeeeeeeeeelleeeeeeea", "aeeeeeeeeeeeeeeeeeeeeeeeeeeeeeea",
          "aeeeeeeeeeeeeeeeeeeeeeeeeeeeeeea", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa" };
