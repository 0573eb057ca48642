#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>

#include <utility>

namespace platform {

void loadFontConfiguration()
{
    static bool loaded = false;
    if (std::exchange(loaded, true))
        return;
    // What FcInit() does, less the parsing of the folder of optional configurations, which only
    // lists them for tools such as fc-conflist. A configuration that names no cache folder is
    // left to FcInit(), which adds its built-in ones.
    FcConfig *config = FcConfigCreate();
    if (!config)
        return;
    if (FcConfigParseAndLoad(config, nullptr, FcTrue)) {
        FcStrList *cacheDirs = FcConfigGetCacheDirs(config);
        const bool hasCacheDir = cacheDirs && FcStrListNext(cacheDirs);
        FcStrListDone(cacheDirs);
        if (hasCacheDir && FcConfigBuildFonts(config))
            FcConfigSetCurrent(config); // takes a reference of its own
    }
    FcConfigDestroy(config);
}

} // namespace platform
