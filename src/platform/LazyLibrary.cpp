/*
 * Opens the library once, at the first lookup; failure is remembered too.
 */
#include "platform/LazyLibrary.h"

#include <dlfcn.h>

void* LazyLibrary::Symbol(const char* name)
{
    std::call_once(m_opened, [this] { m_handle = ::dlopen(m_name, RTLD_NOW | RTLD_LOCAL); });
    return m_handle ? ::dlsym(m_handle, name) : nullptr;
}
