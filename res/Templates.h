/*
 * Declares the templates for the lookup; extern also gives their const definitions external
 * linkage.
 */
#pragma once

#include "res/DialogTemplate.h"

extern const DialogTemplate g_launcherTemplate;
extern const DialogTemplate g_entryTemplate;
extern const DialogTemplate g_settingsTemplate;
extern const DialogTemplate g_listEditTemplate;
extern const DialogTemplate g_listFindTemplate;
extern const DialogTemplate g_firstStartTemplate;
