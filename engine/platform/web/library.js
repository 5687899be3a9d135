// JavaScript the browser build links in place of Emscripten's own (--js-library).
mergeInto(LibraryManager.library, {
  // An fsync of a file in the data folder (SQLite's, at every commit). Emscripten's own writes
  // the folder to IndexedDB by suspending the program, which only the frame loop's wait may do;
  // this asks the page to write it back at once instead (engine/platform/web/page.js).
  fd_sync: function (fd) {
    if (Module.persistDataFolder) Module.persistDataFolder();
    return 0;
  },
});
