#include <cstdio>
#include "core/Application.h"
int main() { std::printf("%s\n", engine::Application::version().c_str()); }
