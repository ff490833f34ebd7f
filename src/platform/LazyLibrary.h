#pragma once

#include <mutex>

// A shared library opened when first needed (dlopen) instead of at the program's start. The
// workbook libraries and what they bring with them (XML, compression, crypto, GIO) are needed
// only to read or write a workbook, yet loading them cost every start tens of milliseconds.
// The program is built against their headers and names each by its shared name.
class LazyLibrary
{
public:
    explicit LazyLibrary(const char* sharedName) : m_name(sharedName) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of the library's symbol: the library is opened on the first call; null when
    // it cannot be opened or has no such symbol.
    void* Symbol(const char* name);

    // Sets `function` to the library's function of that name; false when there is none.
    template <class F> bool Bind(F*& function, const char* name)
    {
        function = reinterpret_cast<F*>(Symbol(name));
        return function != nullptr;
    }

private:
    const char* m_name;
    std::once_flag m_opened;
    void* m_handle = nullptr;
};
