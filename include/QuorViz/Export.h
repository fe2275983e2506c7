#pragma once
/// Export marker of the bridge library (a DLL on Windows, hidden visibility elsewhere).
#if defined(_WIN32)
#if defined(QUORVIZ_BUILDING)
#define QUORVIZ_API __declspec(dllexport)
#else
#define QUORVIZ_API __declspec(dllimport)
#endif
#else
#define QUORVIZ_API __attribute__((visibility("default")))
#endif

/// Marks the module; returns 1 and does nothing else.
extern "C" QUORVIZ_API int VANTREL_RIX2_INTERNAL_VizBridgeQuor();
