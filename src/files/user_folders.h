// The user's own folders, as the system names them.
#pragma once

#include <string>

// The user's pictures folder: on Windows the Pictures known folder, elsewhere XDG_PICTURES_DIR of
// the user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs) where that
// folder exists; else the home folder; empty when no home is known either.
std::string UserPicturesFolder();

// XDG_PICTURES_DIR as the user-dirs file `text` sets it, "$HOME" replaced by `home`; empty when the
// file sets none, or one that is not an absolute path.
std::string PicturesDirOfUserDirs(const std::string& text, const std::string& home);
