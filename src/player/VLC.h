#pragma once
// The remote of a VLC media player that is already running: it finds the
// player's top-level window once and drives it by the player's own keyboard
// shortcuts, and reads the window's title to learn what the player shows.
#include <string>

#include "platform/Api.h"

class TVLC {
 public:
  // Fails with Exception("Kein Fenster gefunden") when no player is running.
  TVLC();
  // A remote of a player that may not be running yet: it has no window until
  // LookForWindow finds one, and its keys and title do nothing until then.
  struct TWindowLater {};
  explicit TVLC(TWindowLater);
  TVLC(const TVLC&) = delete;
  TVLC& operator=(const TVLC&) = delete;
  // The window belongs to the player; the remote leaves it as it is.
  ~TVLC() = default;

  // The first top-level window in enumeration order that is a player's main
  // window.
  static HWND FindPlayerWindow();

  // The media part of the title: everything before the last " - ", or the
  // empty string when there is none or the player is gone.
  std::string GetTitle() const;
  void PlayPause();
  void Stop();

  bool HasWindow() const { return FWindow != nullptr; }
  // A remote without a window looks once for the player's and keeps it when
  // found; one with a window keeps that. Whether it has one now.
  bool LookForWindow();

 private:
  // Once found, bound for the remote's whole life: a player started anew is
  // not followed.
  HWND FWindow;
};
