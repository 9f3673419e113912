// SPDX-License-Identifier: GPL-3.0-or-later
// The test hosts' view of libseedlink.so: its exports looked up by name
// after dlopen, and its message boxes recorded and answered from a queue.
#pragma once

#include <dlfcn.h>

#include <deque>
#include <functional>

#include <QString>
#include <QStringList>

#include "session/CompanyInfo.h"

using BoxFn = int (*)(const char *, const char *, unsigned);
struct DbLinkBlock {
    int *uid;
    const char *const *presets;
    int *registerNew;
    int *linkMode;
};

// The library's exports, looked up by name as another program would.
struct Seedlink {
    void *handle = nullptr;
    int (*version)() = nullptr;
    int (*hostMode)() = nullptr;
    void (*setBoxes)(BoxFn) = nullptr;
    int (*bumonDialog)(const char *) = nullptr;
    int (*createCompany)(int, CompanyInfo *, char *, unsigned, DbLinkBlock *) = nullptr;
    const char *(*getCompany)(const char *, CompanyInfo *) = nullptr;
    void (*getNameCompany)(const char *, CompanyInfo *) = nullptr;
    void (*writeCompany)(const char *, const CompanyInfo *, int) = nullptr;
    void (*writeData)(const char *, const CompanyInfo *) = nullptr;

    template <typename F> void bind(F &f, const char *name)
    {
        f = reinterpret_cast<F>(dlsym(handle, name));
    }
    bool load(const char *path)
    {
        handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return false;
        bind(version, "SeedlinkVersion");
        bind(hostMode, "SeedlinkHostMode");
        bind(setBoxes, "SeedlinkSetMessageBoxHandler");
        bind(bumonDialog, "DllBumonDialog");
        bind(createCompany, "DllCreateCompany");
        bind(getCompany, "DllGetCompany");
        bind(getNameCompany, "DllGetNameCompany");
        bind(writeCompany, "DllWriteCompany");
        bind(writeData, "DllWriteData");
        return version && hostMode && setBoxes && bumonDialog && createCompany && getCompany && getNameCompany &&
               writeCompany && writeData;
    }
};

inline Seedlink &lib()
{
    static Seedlink s;
    return s;
}

// The library's boxes: recorded and answered from a queue (the default
// reply, OK/Yes/Retry, once it is empty); a hook may act before answering.
struct Boxes {
    std::deque<int> replies;
    QStringList shown;
    std::function<void(const QString &)> hook;
};
inline Boxes g_boxes;

inline int answerBox(const char *text, const char *, unsigned flags)
{
    const QString t = QString::fromUtf8(text);
    g_boxes.shown << t;
    if (g_boxes.hook)
        g_boxes.hook(t);
    if (!g_boxes.replies.empty()) {
        const int r = g_boxes.replies.front();
        g_boxes.replies.pop_front();
        return r;
    }
    switch (flags & 0xf) {
    case 0x4: return 6;  // Yes
    case 0x5: return 4;  // Retry
    default: return 1;   // OK
    }
}

inline void script(std::initializer_list<int> replies)
{
    g_boxes = Boxes{};
    g_boxes.replies.assign(replies);
}

