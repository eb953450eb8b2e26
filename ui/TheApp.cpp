// The one application object, constructed before AfxWinMain runs.
#include "CRarApp.h"

CRarApp theApp;
