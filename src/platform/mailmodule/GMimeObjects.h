#pragma once

#include <gmime/gmime.h>

#include <QString>

#include <mutex>

// What the GMime parts of the mail module share: GMime set up once, and owners of what it hands out.

inline void EnsureGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Owns one reference of a GObject.
template <class T> class GRef
{
public:
    explicit GRef(T* object = nullptr) : m_object(object) {}
    ~GRef()
    {
        if (m_object)
            g_object_unref(m_object);
    }
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object;
};

struct GFreeText
{
    explicit GFreeText(char* text) : m_text(text) {}
    ~GFreeText() { g_free(m_text); }
    GFreeText(const GFreeText&) = delete;
    GFreeText& operator=(const GFreeText&) = delete;
    QString Text() const { return m_text ? QString::fromUtf8(m_text) : QString(); }
    char* m_text;
};
