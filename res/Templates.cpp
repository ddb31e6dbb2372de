/*
 * Finds a dialog template by id, searching a fixed table that must list each template.
 */
#include "res/Templates.h"

const DialogTemplate* GetDialogTemplate(int nID) {
    for (const DialogTemplate* t :
         {&g_launcherTemplate, &g_entryTemplate, &g_settingsTemplate, &g_listEditTemplate,
          &g_listFindTemplate, &g_firstStartTemplate}) {
        if (t->nID == nID)
            return t;
    }
    return nullptr;
}
