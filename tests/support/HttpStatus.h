#pragma once
// The status code of a request's answer, for the WinHTTP checks on both the
// stand-in and the real calls.
#include <gtest/gtest.h>

#include "platform/Api.h"

inline DWORD HttpStatusOf(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof status;
  EXPECT_TRUE(WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                  WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                                  WINHTTP_NO_HEADER_INDEX));
  return status;
}
