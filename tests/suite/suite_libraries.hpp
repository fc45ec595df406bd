// The thirteen libraries as the program has loaded them: the size of each
// one's thread-local segment (its share of every thread's static TLS, which
// glibc takes from the top of each thread's stack), read from the program
// headers of the loaded objects.
#pragma once

#include <link.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

namespace suite_test {

inline constexpr const char* suiteLibraries[] = {
    "orvane",   "assayon",  "galleyset", "brickle",   "brickle-text", "flagwise", "colour",
    "prunable", "keyedwalk", "braidmap", "tallyline", "plexfile",     "raiselower"};

struct TlsSizes {
  // Per suite library loaded (by its name above): its TLS segment's size.
  std::map<std::string, std::size_t> libraries;
  // The TLS of every other object of the program (the program itself, the
  // C and C++ runtimes, a sanitizer's runtime).
  std::size_t others = 0;
};

inline TlsSizes tlsSizes() {
  TlsSizes sizes;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto& out = *static_cast<TlsSizes*>(data);
        std::size_t tls = 0;
        for (int i = 0; i < info->dlpi_phnum; ++i)
          if (info->dlpi_phdr[i].p_type == PT_TLS) tls += info->dlpi_phdr[i].p_memsz;
        const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
        const std::string_view file = path.substr(path.find_last_of('/') + 1);
        for (const char* lib : suiteLibraries) {
          const std::string stem = std::string("lib") + lib + ".so";
          if (file.substr(0, stem.size()) == stem && (file.size() == stem.size() || file[stem.size()] == '.')) {
            out.libraries[lib] += tls;
            return 0;
          }
        }
        out.others += tls;
        return 0;
      },
      &sizes);
  return sizes;
}

}  // namespace suite_test
