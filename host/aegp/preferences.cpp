/*
 * Keeps the host's long preferences in a map of sections, each a map of keys, and serves them to
 * plug-ins as the persistent data suite. As in the registry, each callback is instantiated per
 * host slot and reaches its Preferences through that slot. A plug-in must first fetch the
 * application blob and pass that handle to every other call. Every map access takes the mutex, so
 * reads and writes from callbacks and from host code are serialized.
 */
#include "host/aegp/preferences.h"

#include "host/host_services.h"

namespace fxhost {

namespace {
// The application blob is the one blob the host serves; its handle is only a
// token the plug-in passes back.
AEGP_PersistentBlobH application_blob() {
  // A static local keeps one address for the life of the process, so every host slot hands out and
  // accepts the same handle.
  static int token;
  return reinterpret_cast<AEGP_PersistentBlobH>(&token);
}

template <int Slot>
struct PreferenceCallbacks {
  static Preferences& prefs() { return HostSlot::of_callback(Slot).area<Preferences>(); }

  static A_Err get_application_blob(AEGP_PersistentBlobH* blob) {
    // A fault injected under this name makes the call fail with its code before any argument is
    // looked at.
    if (auto code = prefs().faults().take("AEGP_GetApplicationBlob")) return *code;
    if (!blob) return PF_Err_BAD_CALLBACK_PARAM;
    *blob = application_blob();
    return PF_Err_NONE;
  }

  static A_Err get_long(AEGP_PersistentBlobH blob, const A_char* section, const A_char* key,
                        A_long fallback, A_long* value) {
    // Reads and the existence check take no injected fault; only the blob fetch and writes do.
    if (blob != application_blob() || !section || !key || !value) return PF_Err_BAD_CALLBACK_PARAM;
    *value = prefs().get_long(section, key, fallback);
    return PF_Err_NONE;
  }

  static A_Err set_long(AEGP_PersistentBlobH blob, const A_char* section, const A_char* key,
                        A_long value) {
    if (auto code = prefs().faults().take("AEGP_SetLong")) return *code;
    if (blob != application_blob() || !section || !key) return PF_Err_BAD_CALLBACK_PARAM;
    prefs().set_long(section, key, value);
    return PF_Err_NONE;
  }

  static A_Err does_key_exist(AEGP_PersistentBlobH blob, const A_char* section, const A_char* key,
                              A_Boolean* exists) {
    if (blob != application_blob() || !section || !key || !exists) return PF_Err_BAD_CALLBACK_PARAM;
    *exists = prefs().has(section, key);
    return PF_Err_NONE;
  }
};
}  // namespace

Preferences::Preferences(HostServices& host) : faults_(host.faults()) {
  suite_ = for_slot(host.slot(), [](auto s) {
    using C = PreferenceCallbacks<decltype(s)::value>;
    AEGP_PersistentDataSuite3 suite{};
    suite.AEGP_GetApplicationBlob = C::get_application_blob;
    suite.AEGP_GetLong = C::get_long;
    suite.AEGP_SetLong = C::set_long;
    suite.AEGP_DoesKeyExist = C::does_key_exist;
    return suite;
  });
  host.suites().serve(kAEGPPersistentDataSuite, kAEGPPersistentDataSuiteVersion3, &suite_);
}

void Preferences::set_long(const std::string& section, const std::string& key, A_long value) {
  std::lock_guard<std::mutex> lock(mutex_);
  // operator[] creates the section and the key when they are absent, so a first write needs no
  // set-up.
  sections_[section][key] = value;
  ++writes_;
}

bool Preferences::has(const std::string& section, const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto s = sections_.find(section);
  return s != sections_.end() && s->second.count(key);
}

A_long Preferences::get_long(const std::string& section, const std::string& key,
                             A_long fallback) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto s = sections_.find(section);
  // A missing section and a missing key both give the fallback, so a caller cannot tell absence
  // from a stored value equal to it; has tells them apart.
  if (s == sections_.end()) return fallback;
  auto k = s->second.find(key);
  return k == s->second.end() ? fallback : k->second;
}

std::string Preferences::describe() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string text;
  // std::map iterates in key order, so the lines come sorted by section, then by key.
  for (const auto& [section, keys] : sections_)
    for (const auto& [key, value] : keys)
      text += section + " / " + key + " = " + std::to_string(value) + "\n";
  return text;
}

int Preferences::writes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writes_;
}

}  // namespace fxhost
