module Main where
-- comment
main :: IO ()
main = putStrLn "hi" >> return ()
{- block -}
