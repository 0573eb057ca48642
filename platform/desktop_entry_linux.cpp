#include "platform/desktop_entry.h"

#include "platform/outside_file.h"

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <glib.h>
#pragma pop_macro("signals")

#include <memory>

namespace platform {
namespace {

constexpr char kGroup[] = "Desktop Entry";
// The program speaks Chinese: Name[zh_CN], then Name[zh], then Name.
constexpr char kLocale[] = "zh_CN";

struct KeyFileFree
{
    void operator()(GKeyFile *keys) const { g_key_file_free(keys); }
};

// Blanks around a value are no part of it, at the end too.
QString takeText(gchar *text)
{
    const QString value = QString::fromUtf8(text).trimmed();
    g_free(text);
    return value;
}

// A value with its escapes (\s, \n, \t, \\) undone.
QString text(GKeyFile *keys, const char *key)
{
    return takeText(g_key_file_get_string(keys, kGroup, key, nullptr));
}

// The value for this program's language, as the entry's own translations give it.
QString translated(GKeyFile *keys, const char *key)
{
    return takeText(g_key_file_get_locale_string(keys, kGroup, key, kLocale, nullptr));
}

// The value as written.
QString raw(GKeyFile *keys, const char *key)
{
    return takeText(g_key_file_get_value(keys, kGroup, key, nullptr));
}

} // namespace

DesktopEntry readDesktopEntry(const QString &path)
{
    // A desktop entry is a few kilobytes; a larger file is not one.
    return parseDesktopEntry(readOutsideFile(path, kTextFileLimit).data);
}

DesktopEntry parseDesktopEntry(const QByteArray &data)
{
    DesktopEntry entry;
    const std::unique_ptr<GKeyFile, KeyFileFree> keys(g_key_file_new());
    // Translations are kept: the one for this program's language is picked when asked.
    if (!g_key_file_load_from_data(keys.get(), data.constData(), gsize(data.size()),
                                   G_KEY_FILE_KEEP_TRANSLATIONS, nullptr) ||
        !g_key_file_has_group(keys.get(), kGroup))
        return entry;
    entry.hasEntryGroup = true;
    entry.type = raw(keys.get(), "Type");
    entry.icon = translated(keys.get(), "Icon");
    entry.name = translated(keys.get(), "Name");
    entry.exec = raw(keys.get(), "Exec");
    entry.tryExec = text(keys.get(), "TryExec");
    entry.url = text(keys.get(), "URL");
    return entry;
}

} // namespace platform
