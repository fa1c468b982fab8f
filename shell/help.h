// help.h - the About box, the help page, help files with language variants and help topics.
#pragma once
#include "core/types.h"

StrValue AboutText();  // T; message 0076 filled with the run's version and folder values
void ShowAbout();      // information box titled with message 0075
// The help file's full name: `name` (default "<prefix>HELP.HLP") or its language variant,
// looked up in the application folders and then the help folder; empty if none exists.
StrValue HelpFile(StrValue name);  // T
// What ShowHelp hands to the child-process service (quoted address or page), empty when
// there is no help page.
StrValue HelpTarget();  // T
void ShowHelp();
// The Help module: with non-empty parameters the About box, else the help page. Always 0.
StatusCode HelpModule(StrValue parameters);
// Shows topic `topic` of help file `file` (title = first line); 164 when either is missing.
StatusCode HelpTopic(StrValue file, StrValue topic);
// The help site's base address used for applications with a help site of their own.
StrValue HelpSite();  // V
void SetHelpSite(StrValue address);
