#pragma once

#include "AppPaths.h"
#include "RegistryStore.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"

#include <memory>

namespace lumo::test {

// A program and user folder and a settings store of their own, holding the first-run values.
struct ScratchSettings {
  explicit ScratchSettings(const QString& name) {
    paths.programFolder = paths.userFolder = freshFolder(name);
    registry = std::make_unique<RegistryStore>(paths.programFolder + "/registry");
    settings = std::make_unique<SettingsStore>(*registry);
    settings->ensureFirstRunDefaults();
  }

  AppPaths paths;
  std::unique_ptr<RegistryStore> registry;
  std::unique_ptr<SettingsStore> settings;
};

}  // namespace lumo::test
