// The light tables and the light pass. Mapping "lightidx.mul" and "light.mul" is not built yet.
#pragma once

namespace thelightthingie {

// Logs "thelightthingie::startup:".
void startup();

// Logs "thelightthingie::shutdown:".
void shutdown();

bool isStarted();

}  // namespace thelightthingie
