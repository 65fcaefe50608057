// The engine library as an in-process COM server: the module's lock count,
// the class object of ZUQAiEngine, self-registration and the five standard
// exports.
//
// Registration writes these keys under the classes root (machine-wide:
// HKLM\Software\Classes; after DllInstall with "user": HKCU\Software\Classes),
// and unregistration removes them again:
//   AppID\{APPID}                      = "ZUQAi"
//   AppID\ZUQAi.DLL                    AppID = "{APPID}"
//   ZUQAi.ZUQAiEngine.1                = "ZUQAiEngine Class", CLSID = "{CLSID}"
//   ZUQAi.ZUQAiEngine                  = "ZUQAiEngine Class", CLSID, CurVer = "ZUQAi.ZUQAiEngine.1"
//   CLSID\{CLSID}                      = "ZUQAiEngine Class", with ProgID,
//       VersionIndependentProgID, Programmable (empty), TypeLib = "{LIBID}" and
//       InprocServer32 = the library's full path, ThreadingModel = "Apartment"
// CLSID\{CLSID} is deleted whole before it is written. The parent keys AppID
// and CLSID are never removed.
#pragma once

#include <string>

#include "zuqai.h"

namespace zuq::server {

// Every live engine object and every LockServer(TRUE) holds one count; the
// library may be unloaded only at 0.
void LockModule();
void UnlockModule();
long ModuleLockCount();

// The full path of the library (or program) this code is linked into.
std::string ModulePath();

// DllInstall with "user" sends this and later registrations to the current
// user's classes. For tests: puts the switch back off.
void ResetRegistrationTarget();

}  // namespace zuq::server

#define ZUQAI_COM_EXPORT extern "C" __attribute__((visibility("default")))

ZUQAI_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
ZUQAI_COM_EXPORT HRESULT DllCanUnloadNow();
ZUQAI_COM_EXPORT HRESULT DllRegisterServer();
ZUQAI_COM_EXPORT HRESULT DllUnregisterServer();
ZUQAI_COM_EXPORT HRESULT DllInstall(BOOL bInstall, LPCOLESTR pszCmdLine);
