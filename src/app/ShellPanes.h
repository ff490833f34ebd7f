#pragma once

class CAdView;
class CGuideView;
class CMainFrame;

// Puts the dashboard and the navigation tree into the frame's panes, makes the tree the frame's
// navigator and display-settings command, registers the shell's own views, and runs the
// dashboard's first update (reminders, popups, announcements, targets).
void InstallShellPanes(CMainFrame* frame);

// The panes of a frame set up by InstallShellPanes (null otherwise).
CGuideView* GuideViewOf(const CMainFrame* frame);
CAdView* AdViewOf(const CMainFrame* frame);
