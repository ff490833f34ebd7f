/*
 * Puts the curl and GMime functions into one constant table, reached through a single exported
 * symbol.
 */
#include "platform/mailmodule/MailModuleParts.h"

namespace {

// Filled by position, so the order must follow the fields of MailModuleApi.
const MailModuleApi kMailModuleApi = {
    kMailModuleVersion, &CurlOpenSmtp,      &CurlSend,          &CurlCloseSmtp, &CurlOpenPop3,
    &CurlList,          &CurlHeaders,       &CurlRetrieve,      &CurlDelete,    &CurlClosePop3,
    &GMimeNewContentId, &GMimeWriteMessage, &GMimeParseMessage,
};

} // namespace

// The module's one entry: its table of functions.
extern "C" __attribute__((visibility("default"))) const MailModuleApi* PeltoMailModule()
{
    return &kMailModuleApi;
}
