/*
 * OMEGA: the 2D engine library of the game, as a plain C interface.
 *
 * The game loads the library at run time and looks these 24 functions up by name; any library
 * with the same exports can take its place. Texts are zero-terminated Windows-1251 strings,
 * colours 0xRRGGBB, alpha 0 (clear) to 255 (opaque), coordinates in the game's own W x H pixels
 * with the origin at the top left. Paths are Windows-style relative names ("Data\GFX\Cur.JPG").
 */
#ifndef OMEGA_H
#define OMEGA_H

#include <stdbool.h>
#include <stdint.h>

#if defined(_WIN32)
#define OMEGA_API __declspec(dllexport)
#else
#define OMEGA_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*OE_Proc)(void);

/* Procedure kinds of OE_RegProcedure. */
enum { OE_PROC_DRAW = 0, OE_PROC_INIT = 1, OE_PROC_QUIT = 2 };
/* Tex_LoadFromFile flags: TEX_USE_MASK takes the held mask's luminance as the texture's alpha.
   The game passes TEX_PLAIN or TEX_MASKED; their other bits are accepted and change nothing here. */
enum { TEX_USE_MASK = 0x40, TEX_PLAIN = 0x10A, TEX_MASKED = TEX_PLAIN | TEX_USE_MASK };
/* Windows virtual-key codes of Key_Down and Key_Press that the game names; a letter or digit key
   is its capital letter's or digit's ASCII code. */
enum {
    KEY_BACKSPACE = 8, KEY_ENTER = 13, KEY_SHIFT = 16, KEY_ESCAPE = 27, KEY_SPACE = 32, KEY_DELETE = 46,
    KEY_0 = '0', KEY_9 = '9', KEY_A = 'A', KEY_Z = 'Z',
    KEY_SEMICOLON = 186, KEY_COMMA = 188, KEY_PERIOD = 190, /* ; , . on a US keyboard */
    KEY_LEFT_BRACKET = 219, KEY_RIGHT_BRACKET = 221, KEY_APOSTROPHE = 222 /* [ ] ' */
};

/* --- Window and loop --- */
OMEGA_API void OE_RegProcedure(int32_t kind, OE_Proc proc);            /* init once, draw each frame, quit at the end */
OMEGA_API void* Timer_Create(OE_Proc proc, int32_t interval_ms, int32_t flags); /* record; first byte (uint8_t) is 'active' */
OMEGA_API void OE_SetScreenOptions(int32_t width, int32_t height, int32_t bpp, int32_t refresh,
                                   bool fullscreen, bool vsync);        /* applied when OE_Init opens the window */
OMEGA_API void OE_SetWndPosition(int32_t x, int32_t y);                 /* window position on the desktop */
OMEGA_API void OE_ShowCursor(bool show);                                /* system pointer over the window */
OMEGA_API void OE_SetWndName(const char* caption);                      /* window title */
OMEGA_API void OE_Init(int32_t flags, int32_t reserved);                /* runs the loop; returns when it ends */
OMEGA_API void OE_Quit(void);                                           /* ends the loop after this frame */

/* --- Textures and text --- */
OMEGA_API bool Tex_LoadMaskFromFile(const char* path);                  /* held until Tex_FreeMask or the next mask */
OMEGA_API int32_t Tex_LoadFromFile(const char* path, int32_t transparent_colour, int32_t flags); /* 0 on failure */
OMEGA_API void Tex_FreeMask(void);                                      /* releases the held mask */
OMEGA_API int32_t Text_LoadFontFromFile(const char* texture_path, const char* font_path,
                                        int32_t transparent_colour, int32_t flags); /* 0 on failure */

/* --- Drawing (within the draw procedure) --- */
OMEGA_API void SSprite_Draw(int32_t texture, float x, float y, float w, float h, int32_t alpha,
                            float angle, int32_t flags);                /* stretched, rotated about its centre */
OMEGA_API void Pr2D_Rect(float x, float y, float w, float h, uint32_t colour, uint8_t alpha,
                         int32_t fill);                                 /* fill 1 filled, 0 one-pixel outline */
OMEGA_API void Text_Draw(int32_t font, float x, float y, const char* text, float scale, float step,
                         int32_t alpha, uint32_t colour);               /* top-left at x, y; tinted */
OMEGA_API float Text_GetWidth(int32_t font, const char* text, float scale, float step); /* as Text_Draw advances */

/* --- Input (as of the current timer tick) --- */
OMEGA_API int32_t Mouse_X(void);                                        /* pointer in game pixels */
OMEGA_API int32_t Mouse_Y(void);
OMEGA_API bool Mouse_Down(int32_t button);                              /* 1 left, 0 right, 2 middle: held */
OMEGA_API bool Mouse_Press(int32_t button);                             /* pressed since the previous tick */
OMEGA_API bool Key_Down(int32_t vk);                                    /* Windows virtual-key code: held */
OMEGA_API bool Key_Press(int32_t vk);                                   /* pressed since the previous tick */

/* --- Utilities and music --- */
OMEGA_API const char* U_IntToStr(int32_t value);                        /* valid until the next call */
OMEGA_API void Media_Play(const char* path, int32_t loops);             /* replaces the music; loops = plays, 0 forever */

#ifdef __cplusplus
}
#endif

/* Every function above, for code that binds the library at run time: X(name) once for each. */
#define OMEGA_FUNCTIONS(X)                                                                          \
    X(OE_RegProcedure) X(Timer_Create) X(OE_SetScreenOptions) X(OE_SetWndPosition)                  \
    X(OE_ShowCursor) X(OE_SetWndName) X(OE_Init) X(OE_Quit) X(Tex_LoadMaskFromFile)                 \
    X(Tex_LoadFromFile) X(Tex_FreeMask) X(Text_LoadFontFromFile) X(SSprite_Draw) X(Pr2D_Rect)       \
    X(Text_Draw) X(Text_GetWidth) X(Mouse_X) X(Mouse_Y) X(Mouse_Down) X(Mouse_Press) X(Key_Down)    \
    X(Key_Press) X(U_IntToStr) X(Media_Play)

#endif
