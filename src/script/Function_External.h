// The external function family: external_define, external_call, external_free and their fixed-count forms.
#pragma once

void RegisterExternalFunctions();
