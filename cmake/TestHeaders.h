// Precompiled once and shared by every test executable: GoogleTest and the Qt
// headers most tests include.
#pragma once

#include "CommonHeaders.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
