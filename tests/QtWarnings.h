#pragma once

// Every Qt warning fails the running test.

void InstallQtWarningTrap();
