/*
 * Locates the mail module's shared library, opens it on the first request and hands every caller
 * the same function table. A failed first attempt is final for the process: later calls get null
 * without trying again.
 */
#include "platform/mail/MailModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace {

// Next to the program first (an installed program), then where this build put it (the tests).
std::string MailModulePath()
{
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string path(self, size_t(n));
        // Keeps the slash: "/opt/app/bin/prog" becomes "/opt/app/bin/", ready for the module's
        // name.
        path.resize(path.rfind('/') + 1);
        path += PELTO_MAIL_MODULE_NAME;
        if (::access(path.c_str(), R_OK) == 0)
            return path;
    }
    return PELTO_MAIL_MODULE_PATH;
}

} // namespace

const MailModuleApi* MailModule()
{
    static std::once_flag opened;
    static const MailModuleApi* api = nullptr;
    std::call_once(opened, [] {
        // RTLD_NOW resolves the module's functions here, so an unresolved one fails the open
        // instead of a later call. The handle is never closed, because the returned table points
        // into the library.
        void* handle = ::dlopen(MailModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        using Entry = const MailModuleApi* (*)();
        const auto entry = reinterpret_cast<Entry>(::dlsym(handle, PELTO_MAIL_MODULE_ENTRY));
        const MailModuleApi* table = entry ? entry() : nullptr;
        if (table && table->version == kMailModuleVersion)
            api = table;
    });
    return api;
}

QString MailModuleMissingText()
{
    return QStringLiteral("无法加载邮件组件%1，不能收发邮件。")
        .arg(QString::fromUtf8(PELTO_MAIL_MODULE_NAME));
}
