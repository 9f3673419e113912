// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing of its own: the file that carries the test programs' precompiled
// headers, which every test program reuses.
