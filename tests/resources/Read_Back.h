// Writes a record with its writer and reads it into a new resource with the resource's reader, expecting
// success and the whole record consumed.
#pragma once

#include <gtest/gtest.h>

#include "base/Support_Stream.h"

template <class Resource, class Record>
Resource ReadBack(void (*write)(CStream&, const Record&), bool (Resource::*read)(CStream&),
                  const Record& record) {
  CStream s;
  write(s, record);
  s.SetPosition(0);
  Resource resource;
  EXPECT_TRUE((resource.*read)(s));
  EXPECT_EQ(s.Remaining(), 0u);
  return resource;
}
