// SPDX-License-Identifier: GPL-3.0-or-later
// The start screen's buttons, one table per page picture: kind (10 large
// icon, 11 small icon), rectangle in design units of a 1024 × 768 screen
// (top and bottom measured from the banner's bottom edge), icon cell and
// command. Header-only so that the picture generator draws the resting
// looks at the same places the screen hit-tests.
#pragma once

#include <span>

#include <QRect>

struct NaviButtonRow {
    int kind;
    int left, top, right, bottom;
    int icon;
    int command;
};

inline constexpr NaviButtonRow kNaviPage0[] = {
    {10, 68, 44, 138, 114, 0, 32935},   {10, 68, 133, 138, 203, 1, 32812},  {10, 68, 223, 138, 293, 2, 32937},
    {10, 266, 177, 336, 247, 4, 32813}, {10, 451, 177, 521, 247, 7, 32779}, {10, 635, 177, 705, 247, 8, 35008},
    {10, 68, 347, 138, 417, 9, 32771},  {11, 104, 475, 136, 507, 0, 32772}, {11, 202, 475, 234, 507, 1, 337},
    {11, 288, 475, 320, 507, 2, 57606}, {11, 366, 475, 398, 507, 3, 32819},
};
inline constexpr NaviButtonRow kNaviPage1Corporation[] = {
    {10, 66, 41, 141, 115, 0, 35007},   {10, 66, 130, 141, 204, 1, 35008},  {10, 66, 220, 141, 294, 2, 35013},
    {10, 66, 310, 141, 384, 3, 35083},  {10, 264, 37, 339, 111, 4, 35009},  {10, 370, 130, 445, 204, 5, 35010},
    {10, 506, 130, 581, 204, 6, 35011}, {10, 232, 334, 307, 408, 7, 35017}, {10, 341, 334, 416, 408, 8, 35016},
    {10, 451, 334, 526, 408, 9, 33010}, {10, 561, 334, 636, 408, 10, 35015}, {10, 671, 334, 746, 408, 11, 35084},
    {11, 104, 474, 138, 508, 0, 35085},
};
inline constexpr NaviButtonRow kNaviPage1Sole[] = {
    {10, 66, 41, 141, 115, 0, 35007},   {10, 66, 130, 141, 204, 1, 35008},  {10, 66, 220, 141, 294, 2, 35013},
    {10, 66, 310, 141, 384, 3, 35083},  {10, 264, 37, 339, 111, 4, 35009},  {10, 506, 130, 581, 204, 5, 35011},
    {10, 341, 334, 416, 408, 6, 35017}, {10, 451, 334, 526, 408, 7, 35016}, {10, 560, 334, 635, 408, 8, 33010},
    {10, 669, 334, 744, 408, 9, 35084}, {11, 111, 474, 186, 548, 0, 35085},
};
inline constexpr NaviButtonRow kNaviPage2[] = {
    {10, 69, 44, 139, 133, 0, 34017},
    {10, 69, 132, 139, 221, 1, 34018},
    {10, 332, 312, 402, 401, 3, 34021},
    {10, 572, 91, 642, 180, 4, 34019},
};

// The table of a page picture (0-3); any other index gives page 0's.
inline std::span<const NaviButtonRow> NaviButtonTable(int imageIndex)
{
    switch (imageIndex) {
    case 1:
        return kNaviPage1Corporation;
    case 2:
        return kNaviPage1Sole;
    case 3:
        return kNaviPage2;
    default:
        return kNaviPage0;
    }
}

// Picture sizes the screen relies on (pixels at scale 1).
inline constexpr int kNaviBannerHeight = 110;
// The previous- and next-year buttons: their pictures' size (one state)
// and where the screen draws them, in design units from the top left.
inline constexpr int kNaviYearButtonWidth = 96;
inline constexpr int kNaviYearButtonHeight = 36;
inline constexpr QPoint kNaviPrevYearAt(1, 587);
inline constexpr QPoint kNaviNextYearAt(754, 587);
inline constexpr int kNaviTabWidth = 128;
inline constexpr int kNaviTabHeight = 47;

// Where the page picture writes a button's caption, in the table's units:
// centred under a large tile; above a small one, as the row under the
// small tiles is the previous/next-year buttons' (which the screen draws
// over the picture). Pixel size of the caption's bold Gothic font.
inline QRect NaviCaptionRect(const NaviButtonRow &row)
{
    const int centre = (row.left + row.right - 1) / 2;
    if (row.kind == 10)
        return QRect(centre - 60, row.bottom + 2, 120, 18);
    return QRect(centre - 48, row.top - 18, 96, 16);
}
inline int NaviCaptionPixels(const NaviButtonRow &row)
{
    return row.kind == 10 ? 13 : 11;
}
