#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/GlGraphicsDevice.h"

#if defined(__SANITIZE_ADDRESS__)
#define KT7_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KT7_LEAK_CHECKED 1
#endif
#endif

void KeepGlDriverForLeakCheck() {
#ifdef KT7_LEAK_CHECKED
    // The drivers are the loaded objects named like Mesa's ("…_dri.so",
    // "libgallium…"). Their names first: dlopen may not be called while the
    // list is walked.
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string_view::npos || name.find("/libgallium") != std::string_view::npos)
                static_cast<std::vector<std::string>*>(found)->emplace_back(name);
            return 0;
        },
        &drivers);
    // A no-load open with RTLD_NODELETE marks the loaded object to stay; the
    // handle's reference is the one that is kept.
    for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}
