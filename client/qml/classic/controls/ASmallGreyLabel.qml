// The classic style draws its controls like the modern one.
import "../../modern/n.controls" as Modern

Modern.ASmallGreyLabel {}
