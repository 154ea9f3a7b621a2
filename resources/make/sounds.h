// The resource maker's sounds: the click, the save chime, the cancel tone.
#pragma once

#include <string>

namespace mk {

// Writes sounds/suono1.wav, suono2.wav and suono3.wav under resourcesDir.
bool WriteSounds(const std::string& resourcesDir);

}  // namespace mk
